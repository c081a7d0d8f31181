// Mention scan of one large French text against a table of a thousand
// persons and organisations: the word filter must keep the look-ups of
// ordinary words away, so that the scan stays proportional to the text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "corpus_francais.hpp"
#include "gazetteer/gazetteer.hpp"
#include "gazetteer/mentions.hpp"

namespace {

using namespace pseudonymisation;
using corpus_francais::table_de_mille;
using corpus_francais::texte_francais;

void BM_ReperMentions_1000Entrees(benchmark::State& etat) {
  const Gazetteer g = construire_gazetteer(table_de_mille(), {}, {});
  const std::string texte = texte_francais(static_cast<std::size_t>(etat.range(0)));
  std::size_t mentions = 0;
  for (auto _ : etat) {
    const std::vector<Mention> trouvees = reperer_mentions(g, texte);
    mentions = trouvees.size();
    benchmark::DoNotOptimize(trouvees.data());
  }
  etat.counters["mentions"] = static_cast<double>(mentions);
  etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations() * texte.size()));
}
BENCHMARK(BM_ReperMentions_1000Entrees)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
