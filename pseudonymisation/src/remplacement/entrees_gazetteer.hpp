// The entities of a table as the gazetteer sees them.
#pragma once

#include <vector>

#include "gazetteer/gazetteer.hpp"
#include "modele/table.hpp"

namespace pseudonymisation {

// One per entry, in table order: code, real forms, doubtful forms, category.
std::vector<EntreeGazetteer> entrees_gazetteer(const std::vector<EntreeCorrespondance>& entrees);

}  // namespace pseudonymisation
