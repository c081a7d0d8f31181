// Comparison form of a text: every comparison of names in the engine goes
// through it, so its rules must stay exactly as they are (forms computed here
// are compared with forms stored elsewhere).
#pragma once

#include <array>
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

// The normalised spellings of one real form: its comparison form, then (when
// it holds an apostrophe) the comparison form of the text without apostrophes.
// No duplicate, none empty; nothing at all when the comparison form is empty.
std::vector<std::string> variantes_de_forme(std::string_view forme);

}  // namespace pseudonymisation
