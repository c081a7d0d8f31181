// The significant words of an entry's real forms: what the draw takes its
// wanted initials from, and what the family rules call the family name.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "correspondance/lexiques.hpp"
#include "modele/table.hpp"

namespace pseudonymisation {

// The pieces of a normalised text between single spaces, empty pieces and
// particles dropped; views into `texte`.
std::vector<std::string_view> mots_significatifs(std::string_view texte);

// The significant words of the entry's fullest real form (the later one on
// equal counts), normalised, in order; the last is its family name.
std::vector<std::string> nom_de_famille(const EntreeCorrespondance& entree);

// Initials of the first and of the last significant word; both Indifferente
// without any.
std::pair<Initiale, Initiale> initiales_du_nom(const EntreeCorrespondance& entree);

}  // namespace pseudonymisation
