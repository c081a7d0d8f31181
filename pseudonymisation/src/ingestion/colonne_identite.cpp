/*
 * Decides from a column header alone whether the column holds identity data. The header is cut
 * into alphanumeric words, and each word is folded to lowercase without accents. A column matches
 * when any word is in the embedded list, or when "raison" or "securite" is directly followed by
 * "sociale".
 */
#include "ingestion/colonne_identite.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "unicode/lignes.hpp"
#include "unicode/plis.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

#include "donnees_embarquees.hpp"

namespace pseudonymisation {

namespace {

std::vector<std::string_view> lire_liste(std::string_view donnees) {
  std::vector<std::string_view> mots = mots_de_liste(donnees);
  // Sorted so that est_colonne_identite can use binary_search.
  std::sort(mots.begin(), mots.end());
  return mots;
}

std::vector<std::string> mots_du_nom(std::string_view nom) {
  std::vector<std::string> mots;
  std::size_t debut_mot = std::string_view::npos;
  const auto finir = [&](std::size_t fin) {
    if (debut_mot == std::string_view::npos) return;
    std::string mot;
    // Each word is folded on its own, so "Sécurité" becomes "securite" before comparison; a word
    // that folds to nothing is dropped.
    nfd_minuscules_sans_accents(nom.substr(debut_mot, fin - debut_mot), mot);
    if (!mot.empty()) mots.push_back(std::move(mot));
    debut_mot = std::string_view::npos;
  };
  pour_chaque_caractere(nom, [&](char32_t c, std::size_t debut, std::size_t) {
    if (!est_alphanumerique(c)) {
      finir(debut);
    } else if (debut_mot == std::string_view::npos) {
      debut_mot = debut;
    }
  });
  finir(nom.size());
  return mots;
}

}  // namespace

bool est_colonne_identite(std::string_view nom) {
  // Built once, on the first call; the views point into the embedded data.
  static const std::vector<std::string_view> liste = lire_liste(donnees_ingestion_colonnes_identite);
  const std::vector<std::string> mots = mots_du_nom(nom);
  for (std::size_t i = 0; i < mots.size(); ++i) {
    if (std::binary_search(liste.begin(), liste.end(), std::string_view(mots[i]))) return true;
    // Each list entry is compared with a single word, so two-word phrases are checked here:
    // "Raison sociale" gives "raison" followed by "sociale".
    const bool suivi_de_sociale = i + 1 < mots.size() && mots[i + 1] == "sociale";
    if (suivi_de_sociale && (mots[i] == "raison" || mots[i] == "securite")) return true;
  }
  return false;
}

}  // namespace pseudonymisation
