#include "ingestion/lire_membre.hpp"

#include <algorithm>
#include <memory>

#include <fmt/format.h>

namespace pseudonymisation {

namespace {

constexpr std::size_t taille_morceau = std::size_t{64} << 10;

}  // namespace

Resultat<std::string> lire_membre(FluxMembre& membre, std::string_view nom) {
  BudgetDecompression budget;
  return lire_membre(membre, nom, budget);
}

Resultat<std::string> lire_membre(FluxMembre& membre, std::string_view nom, BudgetDecompression& budget) {
  // One byte past the cap tells a member of exactly 128 MiB from a larger one.
  const std::size_t limite = std::min(budget.restant, plafond_membre) + 1;
  // Read through a chunk of our own: growing the result by a whole chunk per
  // read would leave every member, however small, holding that much memory.
  std::string octets;
  const auto morceau = std::make_unique_for_overwrite<char[]>(taille_morceau);
  std::size_t lus = 0;
  while (lus < limite) {
    const std::size_t demande = std::min(taille_morceau, limite - lus);
    auto n = membre.lire(std::span<char>(morceau.get(), demande));
    if (!n) return echec(VarianteErreur::LectureSource, fmt::format("{} : {}", nom, n.error()));
    if (*n == 0) break;
    const std::size_t recus = std::min(*n, demande);
    octets.append(morceau.get(), recus);
    lus += recus;
  }
  if (lus == limite) {
    return echec(
        VarianteErreur::LectureSource,
        fmt::format("{} : plus de {} octets décompressés — fichier refusé (bombe de décompression probable)",
                    nom, plafond_membre));
  }
  budget.restant -= lus;
  return octets;
}

}  // namespace pseudonymisation
