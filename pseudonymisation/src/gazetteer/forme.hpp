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

// The end of the Latin letters of two bytes that the table folds.
inline constexpr char32_t fin_latin = 0x250;

// The folds of the Latin letters of two bytes, from U+0080 on: built once, on
// first use (concurrent first callers wait), then only read.
const PliLatin* plis_latins();

// The fold, in `plis` (plis_latins()), of the Latin letter of two bytes at
// byte `i` of `texte`; none when no such letter starts there.
inline const PliLatin* pli_latin(const PliLatin* plis, std::string_view texte, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(texte[i]);
  if (b0 < 0xC2 || b0 > 0xC9 || i + 1 >= texte.size()) return nullptr;
  const auto b1 = static_cast<unsigned char>(texte[i + 1]);
  if ((b1 & 0xC0) != 0x80) return nullptr;
  const char32_t c = (static_cast<char32_t>(b0 & 0x1F) << 6) | (b1 & 0x3F);
  return c < fin_latin ? plis + (c - 0x80) : nullptr;
}

// The normalised spellings of one real form: its comparison form, then (when
// it holds an apostrophe) the comparison form of the text without apostrophes.
// No duplicate, none empty; nothing at all when the comparison form is empty.
std::vector<std::string> variantes_de_forme(std::string_view forme);

}  // namespace pseudonymisation
