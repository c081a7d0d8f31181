// Similarity measures on characters. Their results are compared as doubles
// with fixed thresholds, so the order of the arithmetic is part of the contract.
#pragma once

#include <cstdint>
#include <string_view>

namespace pseudonymisation {

// Jaro-Winkler similarity in [0, 1]; 0.0 when either string is empty.
double jaro_winkler(std::string_view a, std::string_view b);

// Levenshtein distance (insertion, deletion, substitution: 1 each).
std::uint64_t distance_levenshtein(std::string_view a, std::string_view b);

// Optimal-string-alignment distance: Levenshtein's edits, plus the swap of two
// adjacent characters for 1 when neither is edited otherwise («ab» to «ba»).
std::uint64_t distance_alignement_optimal(std::string_view a, std::string_view b);

}  // namespace pseudonymisation
