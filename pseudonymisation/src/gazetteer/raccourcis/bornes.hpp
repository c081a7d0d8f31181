// Cheap bounds of the two similarity measures, from what can be stored once per
// spelling: they let the approximate matching set aside a spelling without
// computing the measure itself. Each bound holds for every pair of strings, so
// a spelling it sets aside could never have reached the threshold.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pseudonymisation {

// Characters counted by class: one class per ASCII letter, the space, one per
// digit that phonetic keys use for nasal sounds, and two for everything else.
// Merging characters into one class can only raise the count of characters
// two strings have in common, so every bound drawn from classes stays a bound.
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

// How many characters two strings with these classes can have in common.
// Inline: it runs for every spelling of a length window. On x86-64 the sum of
// the 32 minimums is two byte-sum instructions, which compilers do not find
// on their own; elsewhere, two plain loops that they vectorise as they can.
inline std::uint32_t communs(const std::array<std::uint8_t, 32>& a, const std::array<std::uint8_t, 32>& b) {
#if defined(__SSE2__)
  const auto charger = [](const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  };
  const __m128i zero = _mm_setzero_si128();
  const __m128i bas = _mm_sad_epu8(_mm_min_epu8(charger(a.data()), charger(b.data())), zero);
  const __m128i haut = _mm_sad_epu8(_mm_min_epu8(charger(a.data() + 16), charger(b.data() + 16)), zero);
  const __m128i somme = _mm_add_epi64(bas, haut);
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(somme)) +
         static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(somme, somme)));
#else
  std::array<std::uint8_t, 32> minimums;
  for (std::size_t k = 0; k < minimums.size(); ++k) minimums[k] = a[k] < b[k] ? a[k] : b[k];
  std::uint32_t n = 0;
  for (const std::uint8_t m : minimums) n += m;
  return n;
#endif
}

}  // namespace pseudonymisation
