// One batch of 100 mentions put to a fake assistant on the loopback that
// takes 50 ms for each answer, on 1, 8 and 16 workers: the time a batch
// takes is that of its slowest worker's share of the questions.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "../tests/outils/serveur_http_factice.hpp"
#include "arbitre_llm/juge_llm.hpp"

namespace {

using namespace std::chrono_literals;

void BM_LotDeCentMentions(benchmark::State& etat) {
  outils_test::ServeurHttpFactice serveur;
  serveur.repondre_avec([](const std::string&) {
    auto reponse = outils_test::reponse_http(200, outils_test::corps_completion_json("\"VERDICT: nom\""));
    reponse.etapes.front().pause = 50ms;
    return reponse;
  });
  auto juge = pseudonymisation::arbitre_llm::nouveau_juge(serveur.endpoint(), "qwen",
                                                          std::make_shared<pseudonymisation::RapportMuet>());
  if (!juge) {
    etat.SkipWithError(juge.error().c_str());
    return;
  }
  (*juge)->poser_paralleles(static_cast<std::uint32_t>(etat.range(0)));
  std::vector<pseudonymisation::ElementArbitrage> elements;
  for (int i = 0; i < 100; ++i) {
    elements.push_back({"Nom" + std::to_string(i), "Une phrase où Nom" + std::to_string(i) + " paraît."});
  }
  for (auto _ : etat) benchmark::DoNotOptimize((*juge)->juger_lot(elements));
}
BENCHMARK(BM_LotDeCentMentions)
    ->Arg(1)
    ->Arg(8)
    ->Arg(16)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
