// Character filters that turn an identifier's surface into its compact form,
// and the ASCII folds of the top-level-domain tests.
#pragma once

#include <string>
#include <string_view>

namespace pseudonymisation {

// Digits and the letters A/B (a and b upper-cased), in order: a NIR's characters.
std::string chiffres_et_ab_majuscules(std::string_view texte);

// Digits and ASCII letters (upper-cased), in order: an IBAN's characters.
std::string alphanumeriques_majuscules(std::string_view texte);

// A to Z lower-cased, every other character unchanged.
std::string minuscules_ascii(std::u32string_view caracteres);
std::string minuscules_ascii(std::string_view texte);

// The leading ASCII letters, lower-cased, up to the first other character.
std::string lettres_apres_point(std::u32string_view caracteres);

}  // namespace pseudonymisation
