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

// What the verdicts did over a sending, reported with its outcome.
struct BilanVerdicts {
  std::vector<bool> utilises;  // per verdict: settled at least one finding
  std::uint64_t bruit = 0;
  std::uint64_t bruit_partout = 0;
  std::uint64_t identite = 0;
  std::uint64_t fuite_assumee = 0;
  // Set by the sending: the confirmed identities it replaced in the outgoing text.
  std::uint64_t identites_remplacees = 0;
  friend bool operator==(const BilanVerdicts&, const BilanVerdicts&) = default;
};

// One pass of the verdicts over the findings of one text.
struct PasseVerdicts : BilanVerdicts {
  std::vector<Constat> constats;  // left, in the order they came in
  // First pass only: the findings an "identite" verdict settled, to substitute.
  std::optional<std::vector<Constat>> identites;
  friend bool operator==(const PasseVerdicts&, const PasseVerdicts&) = default;
};

// The second pass's counts added to the first's; a verdict is used when it
// was in either pass. The identities stay those of the first pass: only
// they were substituted.
void ajouter_seconde_passe(BilanVerdicts& premiere, const BilanVerdicts& seconde);

// The first verdict that matches a finding settles it; the later ones are not tried.
PasseVerdicts appliquer_verdicts_manuels(std::string_view texte, std::vector<Constat> constats,
                                         const std::vector<VerdictManuel>& verdicts);

// After the re-substitution: an "identite" verdict is still counted, but the
// finding it matches stays (at the end of the list) for the user, since the
// substitution did not remove it.
PasseVerdicts reappliquer_verdicts_manuels(std::string_view texte, std::vector<Constat> constats,
                                           const std::vector<VerdictManuel>& verdicts);

}  // namespace pseudonymisation
