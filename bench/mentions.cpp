// Mention scan of one large French text against a table of a thousand
// persons and organisations: the word filter must keep the look-ups of
// ordinary words away, so that the scan stays proportional to the text.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "corpus_francais.hpp"
#include "gazetteer/gazetteer.hpp"
#include "gazetteer/mentions.hpp"

namespace {

using namespace pseudonymisation;

using corpus_francais::genres_d_organisation;
using corpus_francais::noms;
using corpus_francais::prenoms;
using corpus_francais::racines;
using corpus_francais::texte_francais;

// 900 persons (with a few particles) and 100 organisations.
std::vector<EntreeGazetteer> table_de_mille() {
  std::vector<EntreeGazetteer> entrees;
  for (std::size_t i = 0; i < 900; ++i) {
    std::string forme = std::string(prenoms[i % prenoms.size()]) + " ";
    if (i % 17 == 0) forme += "de ";
    forme += noms[(i / prenoms.size() + i * 7) % noms.size()];
    if (i % 5 == 0) forme += "-" + std::string(noms[(i * 3) % noms.size()]);
    entrees.push_back({"P" + std::to_string(i + 1), {forme}, {}, Categorie::Personne});
  }
  for (std::size_t i = 0; i < 100; ++i) {
    const std::string forme = std::string(genres_d_organisation[i % 10]) + " " +
                              std::string(racines[i / 10]) + (i % 3 == 0 ? " du Nord" : "");
    entrees.push_back({"O" + std::to_string(i + 1), {forme}, {}, Categorie::Organisation});
  }
  return entrees;
}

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
