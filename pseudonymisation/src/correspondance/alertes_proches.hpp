// Pairs of entries of one category whose real spellings look alike (one's
// words contained in the other's, or the same last word of 4+ characters),
// shown to the reviewer.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "modele/table.hpp"

namespace pseudonymisation {

std::vector<std::pair<std::string, std::string>> calculer_alertes_proches(
    const std::vector<EntreeCorrespondance>& entrees);

}  // namespace pseudonymisation
