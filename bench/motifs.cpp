// Identifier detection over 5 MB of French prose holding telephone numbers,
// e-mail addresses, sites, IBANs, SIRET/SIREN numbers and NIRs: as one text,
// and as the documents of a folder (a few kilobytes each). The counter
// "octets_par_caractere" is the peak of memory that one call allocates,
// beyond the text it is given, per character of that text.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "corpus_francais.hpp"

#include "regex_fr/motifs.hpp"
#include "unicode/utf8.hpp"

namespace {

// What the program has allocated and not yet freed, and the highest it went.
std::size_t alloue = 0;
std::size_t pic = 0;

}  // namespace

// Counted by the allocator's own measure of each block, so that delete
// gives back exactly what new took.
// Kept out of line: inlined, the compiler would pair malloc with delete.
__attribute__((noinline)) void* operator new(std::size_t taille) {
  void* bloc = std::malloc(taille == 0 ? 1 : taille);
  if (bloc == nullptr) throw std::bad_alloc();
  alloue += ::malloc_usable_size(bloc);
  if (alloue > pic) pic = alloue;
  return bloc;
}

__attribute__((noinline)) void operator delete(void* pointeur) noexcept {
  if (pointeur == nullptr) return;
  alloue -= ::malloc_usable_size(pointeur);
  std::free(pointeur);
}

void operator delete(void* pointeur, std::size_t) noexcept { operator delete(pointeur); }

namespace {

using namespace pseudonymisation;

constexpr std::size_t cinq_mo = 5'000'000;
constexpr std::size_t taille_document = 4'000;

constexpr std::array<std::string_view, 48> vocabulaire = {
    "le",       "la",        "les",      "un",         "une",      "des",     "du",       "de",
    "et",       "pour",      "avec",     "dans",       "sur",      "après",   "avant",    "nous",
    "vous",     "il",        "elle",     "a",          "est",      "sont",    "réunion",  "projet",
    "équipe",   "direction", "budget",   "client",     "contrat",  "dossier", "semaine",  "mois",
    "année",    "décision",  "rapport",  "entreprise", "salariés", "qualité", "démarche", "échange",
    "prochain", "important", "possible", "déjà",       "présenté", "validé",  "envoyé",   "reçu"};

// Real-looking identifiers of each kind, checks included, with the writings
// the recognisers meet (groups, prefixes, capitals, hosts inside addresses).
constexpr std::array<std::string_view, 16> identifiants = {"06 12 34 56 78",
                                                           "+33 6 12 34 56 78",
                                                           "0033 (0)1 42 68 53 00",
                                                           "01.42.68.53.00",
                                                           "helene.dubois@cabinet-ravenel.fr",
                                                           "contact@mairie-besancon.fr",
                                                           "www.cabinet-ravenel.fr",
                                                           "https://www.service-public.fr/particuliers",
                                                           "192.168.10.24",
                                                           "FR76 3000 6000 0112 3456 7890 189",
                                                           "732 829 320 00074",
                                                           "73282932000074",
                                                           "732829320",
                                                           "1 85 05 78 006 084 36",
                                                           "2A 85 05 78 006 084",
                                                           "12 34 56"};

// Sentences of prose with an identifier now and then, cut into paragraphs.
std::string texte_avec_identifiants(std::size_t taille) {
  corpus_francais::TirageFixe suivant;
  std::string texte;
  texte.reserve(taille + 200);
  std::size_t mots = 0;
  while (texte.size() < taille) {
    const std::uint64_t tirage = suivant();
    if (tirage % 23 == 0) {
      texte += identifiants[(tirage >> 8) % identifiants.size()];
    } else {
      texte += vocabulaire[(tirage >> 8) % vocabulaire.size()];
    }
    if (++mots > 10 + (tirage >> 40) % 10) {
      texte += (tirage >> 32) % 5 == 0 ? ".\n\n" : ". ";
      mots = 0;
    } else {
      texte += (tirage >> 36) % 9 == 0 ? ", " : " ";
    }
  }
  return texte;
}

// The same text cut at paragraph ends into documents of about `taille` bytes.
std::vector<std::string> documents_de(const std::string& texte, std::size_t taille) {
  std::vector<std::string> documents;
  std::size_t debut = 0;
  while (debut < texte.size()) {
    std::size_t fin = texte.find("\n\n", debut + taille);
    fin = fin == std::string::npos ? texte.size() : fin + 2;
    documents.push_back(texte.substr(debut, fin - debut));
    debut = fin;
  }
  return documents;
}

void compter(benchmark::State& etat, const std::vector<std::string>& textes) {
  std::size_t octets = 0;
  std::size_t plus_haut = 0;
  std::size_t motifs = 0;
  for (auto _ : etat) {
    for (const std::string& texte : textes) {
      const std::size_t avant = alloue;
      pic = avant;
      const MotifsTrouves trouves = detecter_motifs(texte);
      motifs += trouves.motifs.size();
      benchmark::DoNotOptimize(trouves.motifs.data());
      const double par_caractere =
          static_cast<double>(pic - avant) / static_cast<double>(nombre_de_caracteres(texte));
      if (par_caractere * 1000 > static_cast<double>(plus_haut))
        plus_haut = static_cast<std::size_t>(par_caractere * 1000);
    }
  }
  for (const std::string& texte : textes) octets += texte.size();
  etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations() * octets));
  etat.counters["motifs"] = static_cast<double>(motifs) / static_cast<double>(etat.iterations());
  etat.counters["octets_par_caractere"] = static_cast<double>(plus_haut) / 1000;
}

void BM_DetecterMotifsUnTexte(benchmark::State& etat) {
  static const std::vector<std::string> textes{texte_avec_identifiants(cinq_mo)};
  compter(etat, textes);
}
BENCHMARK(BM_DetecterMotifsUnTexte)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DetecterMotifsParDocument(benchmark::State& etat) {
  static const std::vector<std::string> textes =
      documents_de(texte_avec_identifiants(cinq_mo), taille_document);
  compter(etat, textes);
}
BENCHMARK(BM_DetecterMotifsParDocument)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
