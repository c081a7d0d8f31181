// The residual findings of a paused copy run as the interface shows them: one
// row per finding waiting in the host state, with the answers that suit it.
// Built whenever a copy run answers, paused or stopped.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "commandes/reponses.hpp"
#include "scan/lignes_constats.hpp"

namespace pseudonymisation::commandes {

inline constexpr std::string_view espece_bruit = "bruit";
inline constexpr std::string_view espece_bruit_partout = "bruit-partout";
inline constexpr std::string_view espece_identite = "identite";
inline constexpr std::string_view espece_fuite_assumee = "fuite-assumee";

// A pattern finding gets none (identifiers are settled before the copies, or
// not here); a full form gets every answer but "bruit-partout", unless it is
// an isolated token of a person's name, which may be noise everywhere.
std::vector<EspeceProposee> especes_proposees(const LigneConstat& ligne);

// The row of the finding at `index` in the waiting list.
ResiduATrancher residu_vers_vue(const LigneConstat& ligne, std::uint64_t index);

// The rows of the whole waiting list, in its order.
std::vector<ResiduATrancher> residus_vers_vue(const std::vector<LigneConstat>& lignes);

}  // namespace pseudonymisation::commandes
