// The mention scan: every span of one text that names a person or an
// organisation of the gazetteer, with the code to substitute and how surely
// it was recognised.
#pragma once

#include <string_view>
#include <vector>

#include "gazetteer/gazetteer.hpp"
#include "gazetteer/mention.hpp"
#include "modele/arbitre.hpp"

namespace pseudonymisation {

// Mentions sorted by `debut`, never overlapping. Groups of words are looked
// up whole, the surest and longest winning; then pieces of hyphenated words
// and single words of persons' names get their chance. When `juge` is given,
// the phonetic, approximate and doubtful mentions go to it in one batch, and
// those it calls ordinary content are dropped. Never fails.
std::vector<Mention> reperer_mentions(const Gazetteer& gazetteer, std::string_view texte,
                                      ArbitreContextuel* juge = nullptr);

}  // namespace pseudonymisation
