// Mentions that must give way to other spans of the same text (the web sites
// kept as they are, for instance).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "gazetteer/mention.hpp"

namespace pseudonymisation {

using Empan = std::pair<std::uint64_t, std::uint64_t>;  // debut, fin: character positions, end exclusive

// Removes every mention that shares at least one character with a span; a
// mention that only touches a span stays. The others keep their order.
void retirer_mentions_chevauchantes(std::vector<Mention>& mentions, const std::vector<Empan>& empans);

}  // namespace pseudonymisation
