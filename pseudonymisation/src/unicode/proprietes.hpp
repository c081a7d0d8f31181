// Unicode character properties, from ICU's character data (one version for
// the whole program).
#pragma once

#include <string>

#include "unicode/ascii.hpp"

namespace pseudonymisation {

bool est_alphabetique(char32_t c);     // property Alphabetic
bool est_numerique(char32_t c);        // general category Nd, Nl or No
bool est_chiffre_decimal(char32_t c);  // general category Nd
bool est_espace_blanc(char32_t c);     // property White_Space
bool est_marque(char32_t c);           // general category Mn, Mc or Me
bool est_majuscule(char32_t c);        // property Uppercase
bool est_minuscule(char32_t c);        // property Lowercase
bool est_lettre(char32_t c);           // general category L*

// Alphabetic or numeric; ASCII is answered without the character data.
inline bool est_alphanumerique(char32_t c) {
  if (c < 0x80) return est_lettre_ascii(c) || est_chiffre(c);
  return est_alphabetique(c) || est_numerique(c);
}
// Bytes are not code points: decode them first.
bool est_alphanumerique(char c) = delete;

// Full lower-case mapping of one code point, without context (may give several).
std::u32string minuscules(char32_t c);
// Appends the full lower-case mapping of `c` to `sortie` (UTF-8).
void ajouter_minuscules(std::string& sortie, char32_t c);

// The letter without its French accent (à â ä ç è é ê ë î ï ô ö ù û ü, lower
// case only); every other character, other languages' accents included, unchanged.
char32_t sans_accent_francais(char32_t c);

// Lower-case mapping of a whole UTF-8 text, character by character without context.
std::string en_minuscules(std::string_view texte);

// Removes White_Space characters at both ends.
std::string_view rogner(std::string_view texte);

}  // namespace pseudonymisation
