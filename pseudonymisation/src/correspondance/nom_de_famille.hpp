// The significant words of an entry's real forms: what the draw takes its
// wanted initials from, and what the family rules call the family name.
#pragma once

#include <cstddef>
#include <span>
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

// Of the first form (its count of significant words and normalised text, as
// the caller computed them) and the further forms, the normalised one with the
// most significant words; a later form with an equal count wins.
std::pair<std::size_t, std::string> mots_du_nom(std::span<const std::string> autres_formes,
                                                std::size_t compte, std::string texte);

// The significant words of the entry's fullest real form (the later one on
// equal counts), normalised, in order; the last is its family name.
std::vector<std::string> nom_de_famille(const EntreeCorrespondance& entree);

// Initials of the first and of the last significant word; both Indifferente
// without any.
std::pair<Initiale, Initiale> initiales_du_nom(const EntreeCorrespondance& entree);

}  // namespace pseudonymisation
