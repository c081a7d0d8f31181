// Comparison form of a text: every comparison of names in the engine goes
// through it, so its rules must stay exactly as they are (forms computed here
// are compared with forms stored elsewhere).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pseudonymisation {

// Elided words that begin a French word, in the order they are tried: the
// longer "jusqu'" and "qu'" before the letters they end with.
inline constexpr std::array<std::string_view, 10> ELISIONS = {"jusqu'", "qu'", "d'", "l'", "j'",
                                                              "m'",     "n'",  "s'", "t'", "c'"};

// Lower-case words without accents, leading elision removed, joined by single
// spaces; possibly empty.
std::string normaliser_forme(std::string_view texte);
// The same into `forme`, whose buffer is reused: for callers that normalise
// many texts in a row.
void normaliser_forme(std::string_view texte, std::string& forme);

// How the comparison form folds a Latin letter of two bytes (U+0080 to
// U+024F): when `rapide`, a word without apostrophes made of such letters
// and of ASCII letters and digits folds as the concatenation of its
// characters' folds (ASCII ones lower-cased), and no fold holds an apostrophe.
struct PliLatin {
  char octets[6] = {};
  std::uint8_t longueur = 0;
  bool de_forme = false;  // belongs to words; otherwise it separates them
  bool rapide = false;    // the fold fits, and the character folds alone
};

// The fold of the Latin letter of two bytes at byte `i` of `texte`; none
// when no such letter starts there.
const PliLatin* pli_latin(std::string_view texte, std::size_t i);

// The normalised spellings of one real form: its comparison form, then (when
// it holds an apostrophe) the comparison form of the text without apostrophes.
// No duplicate, none empty; nothing at all when the comparison form is empty.
std::vector<std::string> variantes_de_forme(std::string_view forme);

}  // namespace pseudonymisation
