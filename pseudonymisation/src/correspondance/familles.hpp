// Family rules: the persons of one real family get one fake family name, and a
// one-word mention that designates several of them is given that shared name;
// with the collections of fake names that the family rules and the checks of
// fake names draw from the entries.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "modele/table.hpp"

namespace pseudonymisation {

// The normalised last word (4 characters or more) of the person's fullest real
// form, particles counted; none for an organisation.
std::optional<std::string> cle_de_famille(const EntreeCorrespondance& entree);

// At least two valid indices whose entries all have one and the same family key.
bool meme_famille(const std::vector<EntreeCorrespondance>& entrees, const std::vector<std::size_t>& indices);

// The fake family name shared by the persons of `codes` that the one-word
// normalised `mention` designates; none when they do not share one.
std::optional<std::string> nom_de_famille_commun(const TableCorrespondance& table,
                                                 const std::vector<std::string>& codes,
                                                 std::string_view mention);

// The fake family name shared by those of the codes' entries whose fullest
// real form has a single significant word.
std::optional<std::string> nom_commun_des_noms_seuls(const std::vector<EntreeCorrespondance>& entrees,
                                                     const std::vector<std::string>& codes);

// Gives the drawn members of each family one common fake family name where no
// full name would then clash; typed fake names stay as they are. Leaves a
// table of mode codes alone and never touches the validation.
void harmoniser_noms_de_famille(TableCorrespondance& table);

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
