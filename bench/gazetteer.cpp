// Cost of a form look-up in a table-sized gazetteer. The exact, normalised and
// phonetic ways are map searches and must not slow down as the table grows;
// the approximate way walks every entity and is measured on its own.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "gazetteer/recherche.hpp"

namespace {

using namespace pseudonymisation;

constexpr std::array<const char*, 20> prenoms = {"Jean",    "Marie",   "Louis",   "Anne",    "Paul",
                                                 "Claire",  "Pierre",  "Sophie",  "Michel",  "Isabelle",
                                                 "Jacques", "Hélène",  "Bernard", "Camille", "Olivier",
                                                 "Élodie",  "Thierry", "Agnès",   "Rémi",    "Nathalie"};
constexpr std::array<const char*, 25> syllabes = {
    "ba",  "ro",   "li",  "mar", "dé", "tan",  "vel", "cou", "fon", "gri", "pel", "sa", "ver",
    "mon", "chal", "bru", "lan", "to", "quin", "rat", "nou", "zé",  "bel", "car", "don"};

// 10,000 distinct names: a first name and a family name of three syllables.
std::string nom_de_famille(std::size_t i) {
  std::string nom;
  for (int k = 0; k < 3; ++k) {
    nom += syllabes[i % syllabes.size()];
    i /= syllabes.size();
  }
  nom[0] = static_cast<char>(nom[0] - 'a' + 'A');
  return nom;
}

// Built by appends: GCC 12 warns falsely (-Wrestrict) on chained operator+ at -O3.
std::string joindre(std::string_view a, std::string_view separateur, std::string_view b) {
  std::string s;
  s.reserve(a.size() + separateur.size() + b.size());
  s.append(a).append(separateur).append(b);
  return s;
}

struct Fixture {
  std::vector<std::string> prenom;
  std::vector<std::string> nom;
  Gazetteer gazetteer;
};

Fixture fabriquer(std::size_t nombre) {
  Fixture f;
  std::vector<EntreeGazetteer> entrees;
  for (std::size_t i = 0; i < nombre; ++i) {
    f.prenom.emplace_back(prenoms[i % prenoms.size()]);
    f.nom.push_back(nom_de_famille(i * 7919 % 15625));  // 15625 = 25^3 names, visited without repeat
    entrees.push_back(EntreeGazetteer{joindre("P", "", std::to_string(i + 1)),
                                      {joindre(f.prenom.back(), " ", f.nom.back())},
                                      {},
                                      i % 5 == 0 ? Categorie::Organisation : Categorie::Personne});
  }
  f.gazetteer = construire_gazetteer(std::move(entrees), ReglagesAppariement{}, {});
  return f;
}

std::string en_majuscules(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// Look-ups as the scan meets them: exact and re-cased spellings, names with
// their words swapped (same phonetic signature), and text that stops before
// the loose ways (grammatical words, too short).
std::vector<std::string> recherches(const Fixture& f, std::size_t nombre) {
  std::vector<std::string> textes;
  textes.reserve(nombre);
  const std::size_t n = f.nom.size();
  for (std::size_t i = 0; i < nombre; ++i) {
    const std::size_t e = (i * 2654435761u) % n;
    switch (i % 5) {
      case 0: textes.push_back(joindre(f.prenom[e], " ", f.nom[e])); break;
      case 1: textes.push_back(en_majuscules(joindre(f.prenom[e], "  ", f.nom[e]))); break;
      case 2: textes.push_back(joindre(f.nom[e], " ", f.prenom[e])); break;
      case 3: textes.push_back(i % 2 == 0 ? "pour tout" : "toutes les autres"); break;
      default: textes.push_back("Du"); break;
    }
  }
  return textes;
}

const Fixture& fixture(std::size_t nombre) {
  static const Fixture petite = fabriquer(100);
  static const Fixture grande = fabriquer(10'000);
  return nombre <= 100 ? petite : grande;
}

// 100,000 look-ups of the mix above per iteration.
void BM_chercher_forme(benchmark::State& state) {
  const Fixture& f = fixture(static_cast<std::size_t>(state.range(0)));
  const std::vector<std::string> textes = recherches(f, 100'000);
  std::size_t trouves = 0;
  for (auto _ : state) {
    for (const std::string& texte : textes) trouves += chercher_forme(f.gazetteer, texte).has_value() ? 1 : 0;
  }
  benchmark::DoNotOptimize(trouves);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * textes.size()));
  state.counters["ns_par_recherche"] =
      benchmark::Counter(static_cast<double>(state.iterations() * textes.size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_chercher_forme)->Arg(100)->Arg(10'000)->Unit(benchmark::kMillisecond);

// One way at a time, to show that the map-searched ways do not depend on the size.
void BM_chercher_forme_par_voie(benchmark::State& state) {
  const Fixture& f = fixture(static_cast<std::size_t>(state.range(0)));
  const auto voie = state.range(1);
  std::vector<std::string> textes;
  for (std::size_t i = 0; i < 1000; ++i) {
    const std::size_t e = (i * 2654435761u) % f.nom.size();
    if (voie == 0) textes.push_back(joindre(f.prenom[e], " ", f.nom[e]));
    if (voie == 1) textes.push_back(en_majuscules(joindre(f.prenom[e], " ", f.nom[e])));
    if (voie == 2) textes.push_back(joindre(f.nom[e], " ", f.prenom[e]));
    if (voie == 3)
      textes.push_back(
          joindre(f.prenom[e], " ", joindre(f.nom[e], "", "x")));  // approximate: every entity examined
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(chercher_forme(f.gazetteer, textes[i]));
    i = (i + 1) % textes.size();
  }
}
BENCHMARK(BM_chercher_forme_par_voie)
    ->ArgNames({"entites", "voie"})
    ->ArgsProduct({{100, 10'000}, {0, 1, 2, 3}});

void BM_construire_gazetteer(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(fabriquer(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_construire_gazetteer)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
