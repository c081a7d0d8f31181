// The word filter of the mention scan: only groups holding a word that looks
// like a word of the table are looked up, which keeps the expensive
// approximate matching away from ordinary text.
#pragma once

#include <string_view>

#include "gazetteer/gazetteer.hpp"

namespace pseudonymisation {

// `mot`: the comparison form of one word of the text (spaces where the word
// had hyphens or apostrophes). False for an empty word and for a particle;
// true when its phonetic key is at most one edit from a key of the table, or
// when it shares a long enough beginning with a word of the table.
bool mot_proche_de_l_index(const Gazetteer& gazetteer, std::string_view mot);

}  // namespace pseudonymisation
