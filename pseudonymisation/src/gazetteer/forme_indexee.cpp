/*
 * Turns one comparison form into the record the matching compares. `indexer_forme` cuts the form
 * at its spaces and takes one phonetic key per word; `completer_forme_indexee` then derives
 * everything else from `forme`, `mots` and `cles_des_mots` alone: the words sorted, the
 * run-together form with and without particles, the run-together prefixes, their keys and key
 * lengths. Because of that split, a caller may fill those three fields itself and call only the
 * second step. The phonetic signature is read from the finished record's word keys.
 */
#include "gazetteer/forme_indexee.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "gazetteer/particules.hpp"
#include "gazetteer/phonetique.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// Every space cuts, so an empty form yields one empty word and two spaces in a row would yield an
// empty word between them; "jean de la" gives {"jean", "de", "la"}.
std::vector<std::string> couper_aux_espaces(const std::string& forme) {
  std::vector<std::string> mots;
  std::size_t debut = 0;
  while (true) {
    const std::size_t espace = forme.find(' ', debut);
    if (espace == std::string::npos) {
      mots.push_back(forme.substr(debut));
      break;
    }
    mots.push_back(forme.substr(debut, espace - debut));
    debut = espace + 1;
  }
  return mots;
}

}  // namespace

FormeIndexee indexer_forme(std::string forme, const ReglagesAppariement& reglages) {
  FormeIndexee r;
  r.forme = std::move(forme);
  r.mots = couper_aux_espaces(r.forme);
  r.cles_des_mots.reserve(r.mots.size());
  for (const std::string& mot : r.mots) r.cles_des_mots.push_back(cle_phonetique(mot));
  // Needs `mots` and `cles_des_mots` already parallel and complete, as set just above.
  completer_forme_indexee(r, reglages);
  return r;
}

void completer_forme_indexee(FormeIndexee& r, const ReglagesAppariement& reglages) {
  // Sorted through views, then copied once into the reused buffer.
  std::array<std::string_view, 16> locales;
  std::vector<std::string_view> longues;
  std::string_view* tries = locales.data();
  if (r.mots.size() > locales.size()) {
    longues.resize(r.mots.size());
    tries = longues.data();
  }
  // The views point into `r.mots`, which this function never changes, so they stay valid while
  // `mots_tries` is built.
  std::copy(r.mots.begin(), r.mots.end(), tries);
  std::sort(tries, tries + r.mots.size());
  r.mots_tries.clear();
  for (std::size_t i = 0; i < r.mots.size(); ++i) {
    if (i > 0) r.mots_tries += ' ';
    r.mots_tries += tries[i];
  }
  r.forme_collee.clear();
  r.forme_sans_particules.clear();
  // Only resized, so that the strings already in place keep their buffers when the record is
  // rebuilt.
  r.prefixes.resize(r.mots.size());
  for (std::size_t i = 0; i < r.mots.size(); ++i) {
    r.forme_collee += r.mots[i];
    if (n_est_pas_particule(r.mots[i])) r.forme_sans_particules += r.mots[i];
    // Entry i holds words 0 to i run together: for "jean de la", "jean", "jeande", "jeandela".
    r.prefixes[i].assign(r.forme_collee);
  }
  // The key is a pure function of its text: a name of a single word already
  // has it, and a name without particles needs it only once.
  if (r.mots.size() == 1 && r.forme_collee == r.mots.front()) {
    r.cle_collee.assign(r.cles_des_mots.front());
  } else {
    ecrire_cle_phonetique(r.forme_collee, r.cle_collee);
  }
  // No particle was dropped, so both texts are equal and so are their keys.
  if (r.forme_sans_particules == r.forme_collee) {
    r.cle_sans_particules.assign(r.cle_collee);
  } else {
    ecrire_cle_phonetique(r.forme_sans_particules, r.cle_sans_particules);
  }
  r.longueur_cle_collee = nombre_de_caracteres(r.cle_collee);
  r.longueur_cle_sans_particules = nombre_de_caracteres(r.cle_sans_particules);
  // For "de la" the form without particles is empty, its key has 0 characters, and
  // `cle_suffisante` is false unless `longueur_min_cle` is 0.
  const std::uint64_t plus_courte = std::min(r.longueur_cle_collee, r.longueur_cle_sans_particules);
  r.cle_suffisante = plus_courte >= reglages.longueur_min_cle;
}

std::string signature_phonetique(const FormeIndexee& forme) {
  std::string signature;
  ecrire_signature_phonetique(forme, signature);
  return signature;
}

// Zero words give an empty signature; "jean dupont" and "dupont jean" give the same one, since the
// keys are sorted before joining.
void ecrire_signature_phonetique(const FormeIndexee& forme, std::string& sortie) {
  std::array<std::string_view, 16> locales;
  std::vector<std::string_view> longues;
  std::string_view* cles = locales.data();
  const std::size_t n = forme.cles_des_mots.size();
  if (n > locales.size()) {
    longues.resize(n);
    cles = longues.data();
  }
  std::copy(forme.cles_des_mots.begin(), forme.cles_des_mots.end(), cles);
  std::sort(cles, cles + n);
  sortie.clear();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) sortie += '|';
    sortie += cles[i];
  }
}

}  // namespace pseudonymisation
