// Which words of a text may take part in a mention of the table.
#pragma once

#include <string_view>
#include <vector>

#include "gazetteer/formes_du_texte.hpp"
#include "gazetteer/gazetteer.hpp"
#include "gazetteer/mots.hpp"

namespace pseudonymisation {

// One flag per word, in order: `mot_proche_de_l_index` of the comparison form
// of the word. `mots` come from the caller's own cut of `texte`.
std::vector<bool> drapeaux_approches_des_mots(std::string_view texte, const std::vector<MotDuTexte>& mots,
                                              const Gazetteer& gazetteer);
// The same from forms already computed, each distinct form tested once.
std::vector<bool> drapeaux_approches_des_mots(const FormesDuTexte& formes, std::size_t nombre_de_mots,
                                              const Gazetteer& gazetteer);

}  // namespace pseudonymisation
