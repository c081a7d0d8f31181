// The debrief as first written, one reverse substring search per expression
// of the lexicon and per segment, kept in the tests as the oracle of the
// engine's one-pass search: both must leave the segments alike.
#pragma once

#include <string_view>
#include <vector>

#include "modele/documents.hpp"

namespace pseudonymisation::reference {

void debrief_hors_cadre(std::string_view texte, std::vector<DescripteurSegment>& segments);

}  // namespace pseudonymisation::reference
