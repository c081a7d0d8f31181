// The phonetic key on the forms the mention scan asks for: single words, names,
// and runs of words glued together.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "gazetteer/phonetique.hpp"

namespace {

constexpr std::string_view formes[] = {"dupont",
                                       "jean",
                                       "martin",
                                       "lefebvre",
                                       "francois",
                                       "boulanger",
                                       "chateau",
                                       "guillaume",
                                       "jacqueline",
                                       "beaumarchais",
                                       "saintexupery",
                                       "dossier",
                                       "reunion",
                                       "madame",
                                       "le",
                                       "de",
                                       "societe",
                                       "xavier",
                                       "jeanmartin",
                                       "mariedupont",
                                       "francoisdelefebvremartinez",
                                       "reunionprojetdirection",
                                       "servicedesressourceshumaines",
                                       "cabinetgirardetassocies"};

void cle_nouvelle(benchmark::State& etat) {
  for (auto _ : etat) {
    // Each pass keys all 24 forms in turn, and each result goes to DoNotOptimize so that the call
    // is not dropped.
    for (std::string_view forme : formes) benchmark::DoNotOptimize(pseudonymisation::cle_phonetique(forme));
  }
  // Items are forms, not passes: iterations times the 24 entries of formes, so the rate reads as
  // keys per second.
  etat.SetItemsProcessed(static_cast<std::int64_t>(etat.iterations() * std::size(formes)));
}
BENCHMARK(cle_nouvelle);

void cle_dans_un_tampon(benchmark::State& etat) {
  // A single string outlives every pass and is handed to each call, so this times writing into a
  // buffer the caller holds, beside cle_nouvelle, which takes one returned key per form.
  std::string cle;
  for (auto _ : etat) {
    for (std::string_view forme : formes) {
      // The buffer's bytes are what the optimiser is kept from discarding, since this call returns
      // no value to keep.
      pseudonymisation::ecrire_cle_phonetique(forme, cle);
      benchmark::DoNotOptimize(cle.data());
    }
  }
  etat.SetItemsProcessed(static_cast<std::int64_t>(etat.iterations() * std::size(formes)));
}
BENCHMARK(cle_dans_un_tampon);

}  // namespace
