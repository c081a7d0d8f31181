// Cheap bounds of the two similarity measures, from what can be stored once per
// spelling: they let the approximate matching set aside a spelling without
// computing the measure itself. Each bound holds for every pair of strings, so
// a spelling it sets aside could never have reached the threshold.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace pseudonymisation {

// Characters counted by class: one class per ASCII letter, the space, one per
// digit that phonetic keys use for nasal sounds, and two for everything else. Merging characters into one
// class can only raise the count of characters two strings have in common.
struct Histogramme {
  std::array<std::uint8_t, 32> classes{};
  std::uint32_t caracteres = 0;
  bool borne = false;  // false when a class overflowed: no bound can be drawn from it
};

Histogramme histogramme(std::string_view texte);

// An upper bound of `jaro_winkler` of any two strings with these histograms
// (same length, same characters), given the length of their common prefix in
// bytes (at least the one in characters). 1.0 when either histogram is unusable.
double borne_jaro_winkler(const Histogramme& a, const Histogramme& b, std::size_t prefixe_commun);

// A lower bound of `distance_levenshtein` of two strings with these histograms:
// every character beyond those they have in common costs one edit.
std::uint64_t borne_levenshtein(const Histogramme& a, const Histogramme& b);

}  // namespace pseudonymisation
