// Substitution of one large French text against a table of a thousand
// persons and organisations. Its own work (the matching index, the targets,
// the substitutes, the writing of the text and its records) must stay a small
// part of the mention scan it calls: the benchmarks below measure the whole,
// the two scans as it calls them, and its own parts alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "corpus_francais.hpp"
#include "gazetteer/gazetteer.hpp"
#include "gazetteer/mentions.hpp"
#include "regex_fr/motifs.hpp"
#include "remplacement/cibles.hpp"
#include "remplacement/substitution.hpp"
#include "scan/index_scan.hpp"
#include "unicode/positions.hpp"
#include "unicode/utf8.hpp"

namespace {

using namespace pseudonymisation;

struct Jeu {
  TableCorrespondance table;
  IndexScan index;
  std::string texte;
  std::vector<Bornes> segments;  // one per line, as the reading cuts paragraphs
};

const Jeu& jeu() {
  static const Jeu j = [] {
    Jeu jeu;
    jeu.table = corpus_francais::table_de_correspondance();
    jeu.index = construire_index_scan(jeu.table);
    jeu.texte = corpus_francais::texte_francais(1 << 20);
    jeu.segments = corpus_francais::lignes(jeu.texte);
    return jeu;
  }();
  return j;
}

void BM_Substituer_1000Entrees_1Mio(benchmark::State& etat) {
  const Jeu& j = jeu();
  for (auto _ : etat) {
    auto r = substituer(j.texte, j.segments, j.table, {}, j.index, {}, nullptr, nullptr);
    if (!r) etat.SkipWithError(r.error().message().c_str());
    benchmark::DoNotOptimize(r);
  }
  const auto r = substituer(j.texte, j.segments, j.table, {}, j.index, {}, nullptr, nullptr);
  std::set<std::string> inconnus;
  for (const Remplacement& rem : r ? r->remplacements : std::vector<Remplacement>{}) {
    if (rem.non_resolu) inconnus.insert(rem.substitut);
  }
  etat.counters["remplacements"] = static_cast<double>(r ? r->remplacements.size() : 0);
  etat.counters["inconnus"] = static_cast<double>(inconnus.size());
  etat.counters["segments"] = static_cast<double>(j.segments.size());
}
BENCHMARK(BM_Substituer_1000Entrees_1Mio)->Unit(benchmark::kMillisecond);

// The two scans as the substitution calls them: mentions and identifiers of
// each segment, identifiers of the whole text.
void BM_ScansDeLaSubstitution_1Mio(benchmark::State& etat) {
  const Jeu& j = jeu();
  const Gazetteer g = construire_gazetteer(entrees_gazetteer(j.table.entrees), {}, {});
  const IndexPositions positions(j.texte);
  for (auto _ : etat) {
    std::size_t trouves = 0;
    for (const auto& [debut, fin] : j.segments) {
      const std::string_view segment = positions.extrait(debut, fin);
      trouves += reperer_mentions(g, segment).size() + detecter_motifs(segment).motifs.size();
    }
    trouves += detecter_motifs(j.texte).motifs.size();
    benchmark::DoNotOptimize(trouves);
  }
}
BENCHMARK(BM_ScansDeLaSubstitution_1Mio)->Unit(benchmark::kMillisecond);

// The mention scan alone, over the whole text at once.
void BM_ReperMentions_TexteEntier_1Mio(benchmark::State& etat) {
  const Jeu& j = jeu();
  const Gazetteer g = construire_gazetteer(entrees_gazetteer(j.table.entrees), {}, {});
  for (auto _ : etat) benchmark::DoNotOptimize(reperer_mentions(g, j.texte));
}
BENCHMARK(BM_ReperMentions_TexteEntier_1Mio)->Unit(benchmark::kMillisecond);

// The substitution's own parts: the matching index of the table, and what it
// does with the scans' answers.
void BM_PropreIndex_1000Entrees(benchmark::State& etat) {
  const Jeu& j = jeu();
  for (auto _ : etat)
    benchmark::DoNotOptimize(construire_gazetteer(entrees_gazetteer(j.table.entrees), {}, {}));
}
BENCHMARK(BM_PropreIndex_1000Entrees)->Unit(benchmark::kMillisecond);

void BM_PropreCibles_1Mio(benchmark::State& etat) {
  const Jeu& j = jeu();
  const Gazetteer g = construire_gazetteer(entrees_gazetteer(j.table.entrees), {}, {});
  const IndexPositions positions(j.texte);
  std::vector<Mention> mentions;
  std::vector<MotifTrouve> motifs;
  for (const auto& [debut, fin] : j.segments) {
    const std::string_view segment = positions.extrait(debut, fin);
    for (Mention m : reperer_mentions(g, segment)) {
      m.debut += debut;
      m.fin += debut;
      mentions.push_back(std::move(m));
    }
    for (MotifTrouve m : detecter_motifs(segment).motifs) {
      m.debut += debut;
      m.fin += debut;
      motifs.push_back(m);
    }
  }
  etat.counters["mentions"] = static_cast<double>(mentions.size());
  for (auto _ : etat) {
    const IndexPositions index_positions(j.texte);
    auto r = remplacer_cibles({j.texte, index_positions, j.segments, j.table, j.index}, mentions, motifs);
    if (!r) etat.SkipWithError(r.error().message().c_str());
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_PropreCibles_1Mio)->Unit(benchmark::kMillisecond);

}  // namespace
