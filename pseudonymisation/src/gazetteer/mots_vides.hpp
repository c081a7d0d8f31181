// The two fixed French word lists that keep ordinary words out of the loose
// (phonetic and approximate) matching. Lower case without accents, like the
// words of a comparison form. Loaded once from the module's data files.
#pragma once

#include <string_view>
#include <vector>

namespace pseudonymisation {

// 412 common words of working documents («projet», «reunion», «societe»...).
const std::vector<std::string_view>& MOTS_COURANTS();

// 305 grammatical words (articles, pronouns, prepositions, adverbs...).
const std::vector<std::string_view>& MOTS_GRAMMATICAUX();

}  // namespace pseudonymisation
