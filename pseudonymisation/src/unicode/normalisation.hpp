// Canonical Unicode normalisation (UAX #15), never the compatibility forms.
#pragma once

#include <string>
#include <string_view>

namespace pseudonymisation {

std::string nfd(std::string_view texte);
std::string nfc(std::string_view texte);

// Canonical decomposition of one code point (itself when it has none).
std::u32string decomposition_canonique(char32_t c);

}  // namespace pseudonymisation
