/*
 * Helpers over table entries. They pick the name form with the most significant words, gather the
 * normalised pseudonym texts of chosen entries, and list the fake first names of person
 * pseudonyms. Each walks the entries or an index list once, and no state is kept between calls.
 */
#include "remplacement/entrees.hpp"

#include <algorithm>

#include "gazetteer/forme.hpp"
#include "gazetteer/particules.hpp"
#include "modele/operations.hpp"

namespace pseudonymisation {

namespace {

// Counts the space-separated words that are not particles. Empty pieces left by doubled, leading
// or trailing spaces are not counted: "jean  de fontaine" gives 2 if "de" is a particle.
std::size_t compte_significatif(std::string_view forme) {
  std::size_t compte = 0;
  std::size_t debut = 0;
  // The loop also runs with debut equal to size, so the last word is counted; debut = size + 1
  // then ends it, and an empty form gives 0.
  while (debut <= forme.size()) {
    std::size_t espace = forme.find(' ', debut);
    if (espace == std::string_view::npos) espace = forme.size();
    const std::string_view mot = forme.substr(debut, espace - debut);
    if (!mot.empty() && n_est_pas_particule(mot)) ++compte;
    debut = espace + 1;
  }
  return compte;
}

}  // namespace

std::pair<std::size_t, std::string> mots_du_nom(std::span<const std::string> autres_formes,
                                                std::size_t compte, std::string texte) {
  for (const std::string& forme : autres_formes) {
    std::string normalisee = normaliser_forme(forme);
    const std::size_t n = compte_significatif(normalisee);
    // Because of >=, a later form with the same count replaces the one held, the caller's first
    // form included.
    if (n >= compte) {
      compte = n;
      texte = std::move(normalisee);
    }
  }
  return {compte, std::move(texte)};
}

void formes_normalisees_des_entrees(const std::vector<EntreeCorrespondance>& entrees,
                                    const std::vector<std::size_t>& liste,
                                    const std::set<std::size_t>& ensemble,
                                    std::unordered_set<std::string>& cible) {
  for (std::size_t i = 0; i < entrees.size(); ++i) {
    // This is a linear search of `liste` for every entry, so the cost grows with the number of
    // entries times the length of `liste`.
    const bool dans_liste = std::find(liste.begin(), liste.end(), i) != liste.end();
    // An entry that is listed but absent from `ensemble` is skipped. Unlisted entries always
    // count.
    if (dans_liste && !ensemble.contains(i)) continue;
    if (entrees[i].pseudonyme) cible.insert(normaliser_forme(texte_pseudonyme(*entrees[i].pseudonyme)));
  }
}

std::vector<std::string> prenoms_des_pseudonymes(const std::vector<EntreeCorrespondance>& entrees,
                                                 const std::vector<std::size_t>& liste,
                                                 const std::set<std::size_t>& ensemble) {
  std::vector<std::string> prenoms;
  for (const std::size_t i : liste) {
    // Indices come from `liste` unchecked, so they are tested against the entries' size before
    // indexing.
    if (i >= entrees.size() || ensemble.contains(i) || !entrees[i].pseudonyme) continue;
    if (const auto* personne = std::get_if<PseudoPersonne>(&*entrees[i].pseudonyme)) {
      prenoms.push_back(personne->prenom);
    }
  }
  return prenoms;
}

}  // namespace pseudonymisation
