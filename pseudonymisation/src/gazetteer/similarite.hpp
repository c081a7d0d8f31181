// Similarity measures on characters. Their results are compared as doubles
// with fixed thresholds, so the order of the arithmetic is part of the contract.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pseudonymisation {

// Winkler's boost of the Jaro similarity: only above `seuil_jaro_winkler`, by
// `echelle_jaro_winkler` for each common leading character, at most
// `prefixe_max_jaro_winkler` of them. The bounds of the approximate matching
// follow the same rule.
inline constexpr double seuil_jaro_winkler = 0.7;
inline constexpr double echelle_jaro_winkler = 0.1;
inline constexpr std::size_t prefixe_max_jaro_winkler = 4;

// Jaro-Winkler similarity in [0, 1]; 0.0 when either string is empty.
double jaro_winkler(std::string_view a, std::string_view b);

// Levenshtein distance (insertion, deletion, substitution: 1 each).
std::uint64_t distance_levenshtein(std::string_view a, std::string_view b);

// Optimal-string-alignment distance: Levenshtein's edits, plus the swap of two
// adjacent characters for 1 when neither is edited otherwise («ab» to «ba»).
std::uint64_t distance_alignement_optimal(std::string_view a, std::string_view b);

}  // namespace pseudonymisation
