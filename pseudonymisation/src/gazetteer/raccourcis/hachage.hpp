// Hashing for the shortcut tables: FNV-1a one byte at a time, so that the
// pieces of a text that start at one place are hashed in one walk, and a
// finish that spreads every bit of a hash over the whole word, since the
// tables read either its low bits or its high ones.
#pragma once

#include <cstdint>
#include <string_view>

namespace pseudonymisation {

inline constexpr std::uint64_t hachage_vide = 14695981039346656037ULL;

constexpr std::uint64_t prolonger(std::uint64_t h, char c) {
  return (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
}

constexpr std::uint64_t prolonger(std::uint64_t h, std::string_view texte) {
  for (const char c : texte) h = prolonger(h, c);
  return h;
}

constexpr std::uint64_t melanger(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDULL;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ULL;
  h ^= h >> 33;
  return h;
}

}  // namespace pseudonymisation
