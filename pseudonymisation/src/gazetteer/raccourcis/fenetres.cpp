/*
 * Lists, for a candidate key length, the lengths of the non-empty cells that the distance limit
 * can reach, in increasing order. The constructor keeps the non-empty lengths, then precomputes
 * the answer for every candidate length below 256. `pour` serves those answers and computes longer
 * lengths into the caller's buffer.
 */
#include "gazetteer/raccourcis/fenetres.hpp"

#include <algorithm>

#include "gazetteer/limites.hpp"

namespace pseudonymisation {

namespace {

// Far beyond the phonetic key of any run of a few words.
constexpr std::uint64_t longueurs_preparees = 256;

}  // namespace

FenetresDeLongueurs::FenetresDeLongueurs(const std::vector<CelluleDeLongueur>& cellules,
                                         const ReglagesAppariement& reglages)
    : reglages_(reglages) {
  for (std::uint64_t l = 1; l < cellules.size(); ++l) {
    if (!cellules[l].numeros().empty()) longueurs_.push_back(l);
  }
  preparees_.resize(longueurs_preparees);
  for (std::uint64_t l = 0; l < longueurs_preparees; ++l) calculer(l, preparees_[l]);
}

void FenetresDeLongueurs::calculer(std::uint64_t longueur, std::vector<LongueurAtteignable>& sortie) const {
  sortie.clear();
  if (longueur == 0) return;  // a pair with an empty key is left out
  for (const std::uint64_t l : longueurs_) {
    const auto limite = limite_des_distances(reglages_, std::max(l, longueur));
    // For candidate 6 and cell 9, if the limit for 9 were 2, the gap of 3 would keep that cell
    // out.
    const std::uint64_t ecart = l > longueur ? l - longueur : longueur - l;
    if (limite && ecart <= *limite) sortie.push_back({l, *limite});
  }
}

std::span<const LongueurAtteignable> FenetresDeLongueurs::pour(
    std::uint64_t longueur, std::vector<LongueurAtteignable>& tampon) const {
  if (longueur < preparees_.size()) return preparees_[longueur];
  calculer(longueur, tampon);
  // The span points into `tampon`, so it is valid only until the caller reuses that buffer.
  return tampon;
}

}  // namespace pseudonymisation
