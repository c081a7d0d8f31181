// Collections drawn from the entries of a table, for the family rules and the
// checks of fake names.
#pragma once

#include <cstddef>
#include <set>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "modele/table.hpp"

namespace pseudonymisation {

// Of the first form (its count of significant words and normalised text, as
// the caller computed them) and the further forms, the normalised one with the
// most significant words; a later form with an equal count wins.
std::pair<std::size_t, std::string> mots_du_nom(std::span<const std::string> autres_formes,
                                                std::size_t compte, std::string texte);

// Adds to `cible` the normalised pseudonym text of every entry that has one
// and whose index is outside `liste`, or in `liste` and in `ensemble`.
void formes_normalisees_des_entrees(const std::vector<EntreeCorrespondance>& entrees,
                                    const std::vector<std::size_t>& liste,
                                    const std::set<std::size_t>& ensemble,
                                    std::unordered_set<std::string>& cible);

// The fake first names of the entries of `liste` (in its order) that are not
// in `ensemble` and hold a person pseudonym; indices out of range are skipped.
std::vector<std::string> prenoms_des_pseudonymes(const std::vector<EntreeCorrespondance>& entrees,
                                                 const std::vector<std::size_t>& liste,
                                                 const std::set<std::size_t>& ensemble);

}  // namespace pseudonymisation
