// The phonetic key as first written, one new text per stage and one search per
// rule, kept in the tests as the oracle of the engine's buffer-reusing version:
// both must give the same bytes for any argument.
#pragma once

#include <string>
#include <string_view>

namespace pseudonymisation::reference {

std::string cle_phonetique(std::string_view mot);

}  // namespace pseudonymisation::reference
