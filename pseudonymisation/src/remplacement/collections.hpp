// Small list helpers shared by the table, its diagnostics and the matching index.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pseudonymisation {

// Whether `forme` (trimmed) occurs in B at least once and at least as often as
// in A (each element trimmed, exact comparison); true when A is empty and B holds it.
bool compte_superieur(const std::vector<std::string>& a, const std::vector<std::string>& b,
                      std::string_view forme);

// The words of `liste_fixe`, in their order, that `liste_triee` (sorted in byte
// order) does not hold; exact comparison, by bisection.
std::vector<std::string> mots_hors_liste(const std::vector<std::string_view>& liste_fixe,
                                         const std::vector<std::string>& liste_triee);

}  // namespace pseudonymisation
