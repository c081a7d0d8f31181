/*
 * Finds an entry's family name: the significant words of its normalised real form that has the
 * most of them, leaving out particles and empty pieces. The initials the draw must match are taken
 * from these words.
 */
#include "correspondance/nom_de_famille.hpp"

#include "gazetteer/forme.hpp"
#include "gazetteer/particules.hpp"

namespace pseudonymisation {

std::vector<std::string_view> mots_significatifs(std::string_view texte) {
  std::vector<std::string_view> mots;
  std::size_t debut = 0;
  while (debut <= texte.size()) {
    std::size_t espace = texte.find(' ', debut);
    if (espace == std::string_view::npos) espace = texte.size();
    const std::string_view mot = texte.substr(debut, espace - debut);
    if (!mot.empty() && n_est_pas_particule(mot)) mots.push_back(mot);
    debut = espace + 1;
  }
  return mots;
}

std::pair<std::size_t, std::string> mots_du_nom(std::span<const std::string> autres_formes,
                                                std::size_t compte, std::string texte) {
  for (const std::string& forme : autres_formes) {
    std::string normalisee = normaliser_forme(forme);
    const std::size_t n = mots_significatifs(normalisee).size();
    // Greater or equal, so a tie goes to the later form: Dupont, then Jean Dupont, then Paul
    // Dupont keeps Paul Dupont's text.
    if (n >= compte) {
      compte = n;
      texte = std::move(normalisee);
    }
  }
  return {compte, std::move(texte)};
}

std::vector<std::string> nom_de_famille(const EntreeCorrespondance& entree) {
  // No real form gives no words; the first form sets the count that the others must match or beat.
  if (entree.formes_reelles.empty()) return {};
  std::string premiere = normaliser_forme(entree.formes_reelles.front());
  const std::size_t compte = mots_significatifs(premiere).size();
  const auto [_, gardee] =
      mots_du_nom(std::span(entree.formes_reelles).subspan(1), compte, std::move(premiere));
  std::vector<std::string> mots;
  for (const std::string_view mot : mots_significatifs(gardee)) mots.emplace_back(mot);
  return mots;
}

std::pair<Initiale, Initiale> initiales_du_nom(const EntreeCorrespondance& entree) {
  const std::vector<std::string> mots = nom_de_famille(entree);
  if (mots.empty()) return {Initiale::Indifferente, Initiale::Indifferente};
  // A one-word name gives the same initial twice.
  return {initiale_de(mots.front()), initiale_de(mots.back())};
}

}  // namespace pseudonymisation
