// Harvest of candidate names and grouping of their spellings over the same
// French text as the mention scan: the inventory reads a whole folder at once,
// so both stages must stay within the cost of one scan of that text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "corpus_francais.hpp"
#include "inventaire/graphies.hpp"
#include "inventaire/moisson.hpp"

namespace {

using namespace pseudonymisation::inventaire;

void BM_Moissonner(benchmark::State& etat) {
  const std::string texte = corpus_francais::texte_francais(static_cast<std::size_t>(etat.range(0)));
  std::size_t retenues = 0;
  for (auto _ : etat) {
    const Moisson moisson = moissonner(texte);
    retenues = moisson.retenues.size();
    benchmark::DoNotOptimize(moisson.retenues.data());
  }
  etat.counters["surfaces"] = static_cast<double>(retenues);
  etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations() * texte.size()));
}
BENCHMARK(BM_Moissonner)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_MoissonnerEtRegrouper(benchmark::State& etat) {
  const std::string texte = corpus_francais::texte_francais(static_cast<std::size_t>(etat.range(0)));
  std::size_t groupes = 0;
  for (auto _ : etat) {
    Moisson moisson = moissonner(texte);
    const std::vector<GroupeGraphies> regroupes = regrouper_graphies(std::move(moisson.retenues));
    groupes = regroupes.size();
    benchmark::DoNotOptimize(regroupes.data());
  }
  etat.counters["groupes"] = static_cast<double>(groupes);
  etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations() * texte.size()));
}
BENCHMARK(BM_MoissonnerEtRegrouper)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
