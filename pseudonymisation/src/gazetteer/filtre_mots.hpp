// The word filter of the mention scan: only groups holding a word that looks
// like a word of the table are looked up, which keeps the expensive
// approximate matching away from ordinary text. The flags of a text's words
// say which words may take part in a mention of the table.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "gazetteer/formes_du_texte.hpp"
#include "gazetteer/gazetteer.hpp"
#include "gazetteer/mots.hpp"

namespace pseudonymisation {

// `mot`: the comparison form of one word of the text (spaces where the word
// had hyphens or apostrophes). False for an empty word and for a particle;
// true when its phonetic key is at most one edit from a key of the table, or
// when it shares a long enough beginning with a word of the table.
bool mot_proche_de_l_index(const Gazetteer& gazetteer, std::string_view mot);

// One flag per word, in order: `mot_proche_de_l_index` of the comparison form
// of the word. `mots` come from the caller's own cut of `texte`.
std::vector<bool> drapeaux_approches_des_mots(std::string_view texte, const std::vector<MotDuTexte>& mots,
                                              const Gazetteer& gazetteer);
// The same from forms already computed, each distinct form tested once.
std::vector<bool> drapeaux_approches_des_mots(const FormesDuTexte& formes, std::size_t nombre_de_mots,
                                              const Gazetteer& gazetteer);

}  // namespace pseudonymisation
