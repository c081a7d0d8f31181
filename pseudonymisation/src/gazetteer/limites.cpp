/*
 * Turns the length of the longer key into the largest distance that the short and medium rules
 * allow. It then combines the two as the matching settings switch each rule on.
 */
#include "gazetteer/limites.hpp"

#include <algorithm>
#include <variant>

namespace pseudonymisation {

namespace {

// Length band: 0 up to 3, 1 for 4-5, 2 for 6-9, 3 above; it also indexes the ParTranche limits.
std::size_t tranche(std::uint64_t longueur) {
  if (longueur <= 3) return 0;
  if (longueur <= 5) return 1;
  if (longueur <= 9) return 2;
  return 3;
}

}  // namespace

std::uint64_t limite_courte(std::uint64_t longueur) { return tranche(longueur); }

std::optional<std::uint64_t> limite_moyenne(const LimitesDistance& limites, std::uint64_t longueur) {
  // Half the length rounded up: 7 gives 7 - 3 = 4.
  if (std::holds_alternative<MoitieDeLaLongueur>(limites)) return longueur - longueur / 2;
  if (const auto* par_tranche = std::get_if<ParTranche>(&limites))
    return par_tranche->limites[tranche(longueur)];
  return std::nullopt;
}

std::optional<std::uint64_t> limite_des_distances(const ReglagesAppariement& reglages,
                                                  std::uint64_t longueur) {
  std::optional<std::uint64_t> limite;
  if (reglages.distance_courte) limite = limite_courte(longueur);
  if (reglages.distance_moyenne) {
    if (const auto moyenne = limite_moyenne(reglages.limites_distance, longueur)) {
      const std::uint64_t plafonnee = std::min(reglages.distance_max, *moyenne);
      // Example: length 7, both rules on, distance_max 3: short gives 2, medium gives min(3, 4) =
      // 3, and the result is max(2, 3) = 3.
      limite = limite ? std::max(*limite, plafonnee) : plafonnee;
    }
  }
  return limite;
}

}  // namespace pseudonymisation
