// The two seeded building blocks of every fake value: a folder's seed, mixed
// with the hash of a real value, drives the SplitMix64 generator. Nothing else
// enters a draw, so one folder always gets the same fake names and substitutes.
#pragma once

#include <cstdint>
#include <string_view>

namespace pseudonymisation {

// SplitMix64: advances the state by the golden-ratio increment, then mixes it.
constexpr std::uint64_t tirage_suivant(std::uint64_t& etat) {
  etat += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = etat;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// FNV-1a over the bytes of a text (UTF-8 for engine strings).
constexpr std::uint64_t fnv1a_64(std::string_view octets) {
  std::uint64_t empreinte = 0xCBF29CE484222325ULL;
  for (const char c : octets) {
    empreinte ^= static_cast<unsigned char>(c);
    empreinte *= 0x100000001B3ULL;
  }
  return empreinte;
}

}  // namespace pseudonymisation
