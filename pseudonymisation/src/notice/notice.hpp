// The licence notice of the data the executable declares to carry, shown on
// request by the interface. Fixed text.
#pragma once

#include <string>

namespace pseudonymisation {

// UTF-8, lines ended by a single line feed, starting and ending with one.
const std::string& texte_licences_donnees();

}  // namespace pseudonymisation
