// For a candidate phonetic key of some length, the lengths of the table's keys
// that the distance rules can still reach, each with its limit: two keys are
// at least their difference of lengths apart, and the limit follows from the
// longer one. Computed once per table for the lengths that keys have.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gazetteer/raccourcis/cellule_de_longueur.hpp"
#include "gazetteer/reglages_appariement.hpp"

namespace pseudonymisation {

struct LongueurAtteignable {
  std::uint64_t longueur = 0;  // of the table's keys: a cell of `CelluleDeLongueur`
  std::uint64_t limite = 0;
};

class FenetresDeLongueurs {
 public:
  FenetresDeLongueurs() = default;
  FenetresDeLongueurs(const std::vector<CelluleDeLongueur>& cellules, const ReglagesAppariement& reglages);

  // In increasing length, non-empty cells only; `tampon` holds the answer for
  // the rare key longer than those prepared.
  std::span<const LongueurAtteignable> pour(std::uint64_t longueur,
                                            std::vector<LongueurAtteignable>& tampon) const;

 private:
  void calculer(std::uint64_t longueur, std::vector<LongueurAtteignable>& sortie) const;

  std::vector<std::uint64_t> longueurs_;  // of the non-empty cells
  ReglagesAppariement reglages_;
  std::vector<std::vector<LongueurAtteignable>> preparees_;  // by candidate length
};

}  // namespace pseudonymisation
