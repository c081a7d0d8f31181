// A hostile HTML source of 100,000 nested div (500 KB): the reading's
// refusal, beside what the parser alone spends building that tree, which is
// what the reading cost before it bounded the nesting first.
#include <benchmark/benchmark.h>

#include <string>

#include "ingestion/arbre_html.hpp"
#include "ingestion/texte_html.hpp"

namespace {

using namespace pseudonymisation;

std::string divs_imbriques() {
  std::string html;
  for (int i = 0; i < 100000; ++i) html += "<div>";
  return html;
}

void BM_LectureRefusee(benchmark::State& etat) {
  const std::string html = divs_imbriques();
  for (auto _ : etat) {
    auto lu = texte_html(html);
    if (lu) etat.SkipWithError("accepté");
    benchmark::DoNotOptimize(lu);
  }
  etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations() * html.size()));
}
BENCHMARK(BM_LectureRefusee)->Unit(benchmark::kMillisecond);

void BM_AnalyseurSeul(benchmark::State& etat) {
  const std::string html = divs_imbriques();
  for (auto _ : etat) {
    auto arbre = DocumentHtml::analyser(html);
    benchmark::DoNotOptimize(arbre);
  }
}
BENCHMARK(BM_AnalyseurSeul)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
