// The off-the-record debrief run while a document is read: segments that touch
// a sensitive theme (health, pay, pricing, confidentiality) or lie inside an
// off-the-record passage get the strictest sensitivity.
#pragma once

#include <string_view>
#include <vector>

#include "modele/documents.hpp"

namespace pseudonymisation {

// Raises such segments to haute with origin regle, unless a human validation
// classified them or they are haute already. Segments come in document order;
// each document starts outside any passage. Never fails.
void debrief_hors_cadre(std::string_view texte, std::vector<DescripteurSegment>& segments);

}  // namespace pseudonymisation
