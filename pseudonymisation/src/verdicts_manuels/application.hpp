// Settling the findings of a text with the verdicts the user gave earlier in
// the run. Pattern findings (identifiers) are never settled by a verdict.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "scan/constat.hpp"
#include "verdicts_manuels/verdict.hpp"

namespace pseudonymisation {

struct BilanVerdicts {
  std::vector<Constat> constats;  // left, in the order they came in
  std::vector<bool> utilises;     // per verdict: settled at least one finding in this pass
  std::uint64_t bruit = 0;
  std::uint64_t bruit_partout = 0;
  std::uint64_t identite = 0;
  std::uint64_t fuite_assumee = 0;
  // First pass only: the findings an "identite" verdict settled, to substitute.
  std::optional<std::vector<Constat>> identites;
  friend bool operator==(const BilanVerdicts&, const BilanVerdicts&) = default;
};

// The first verdict that matches a finding settles it; the later ones are not tried.
BilanVerdicts appliquer_verdicts_manuels(std::string_view texte, std::vector<Constat> constats,
                                         const std::vector<VerdictManuel>& verdicts);

// After the re-substitution: an "identite" verdict is still counted, but the
// finding it matches stays (at the end of the list) for the user, since the
// substitution did not remove it.
BilanVerdicts reappliquer_verdicts_manuels(std::string_view texte, std::vector<Constat> constats,
                                           const std::vector<VerdictManuel>& verdicts);

}  // namespace pseudonymisation
