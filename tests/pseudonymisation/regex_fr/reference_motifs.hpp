// Identifier detection as first written, over the text decoded into code
// points, with a table of host starts per character for the site names: kept
// in the tests as the oracle of the engine's one-byte-per-character scan.
// Both must find the same identifiers and fragments in any text.
#pragma once

#include <string_view>

#include "regex_fr/motifs.hpp"

namespace pseudonymisation::reference {

MotifsTrouves detecter_motifs(std::string_view texte);

}  // namespace pseudonymisation::reference
