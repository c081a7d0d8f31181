// Myers' bit-parallel edit distance (Hyyro's formulation): one machine word
// holds a whole column of the edit table for a pattern of at most 64 ASCII
// characters, so the cost is one pass over the other string. Same distance
// as the table, for any length of that string.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pseudonymisation {

// One bit per position of the pattern, for each ASCII character.
using PositionsDuMotif = std::array<std::uint64_t, 128>;

inline void poser_motif(PositionsDuMotif& positions, std::string_view motif) {
  for (std::size_t i = 0; i < motif.size(); ++i)
    positions[static_cast<unsigned char>(motif[i])] |= std::uint64_t{1} << i;
}

// `longueur_motif` in 1..64; `texte` ASCII.
inline std::uint64_t distance_par_bits(const PositionsDuMotif& positions, std::size_t longueur_motif,
                                       std::string_view texte) {
  const std::uint64_t dernier = std::uint64_t{1} << (longueur_motif - 1);
  std::uint64_t plus_v = ~std::uint64_t{0};
  std::uint64_t moins_v = 0;
  std::uint64_t distance = longueur_motif;
  for (const char c : texte) {
    const std::uint64_t egal = positions[static_cast<unsigned char>(c)];
    const std::uint64_t x_v = egal | moins_v;
    const std::uint64_t x_h = (((egal & plus_v) + plus_v) ^ plus_v) | egal;
    std::uint64_t plus_h = moins_v | ~(x_h | plus_v);
    std::uint64_t moins_h = plus_v & x_h;
    if (plus_h & dernier) ++distance;
    if (moins_h & dernier) --distance;
    // The first row of the table grows by one at each character of the text.
    plus_h = (plus_h << 1) | 1;
    moins_h <<= 1;
    plus_v = moins_h | ~(x_v | plus_h);
    moins_v = plus_h & x_v;
  }
  return distance;
}

}  // namespace pseudonymisation
