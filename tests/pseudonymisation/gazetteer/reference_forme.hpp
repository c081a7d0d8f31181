// The comparison form as first written, the cedilla folded over a copy of
// the whole text and two new strings per word, kept in the tests as the
// oracle of the engine's buffer-reusing version: both must give the same
// bytes for any text.
#pragma once

#include <string>
#include <string_view>

namespace pseudonymisation::reference {

std::string normaliser_forme(std::string_view texte);

}  // namespace pseudonymisation::reference
