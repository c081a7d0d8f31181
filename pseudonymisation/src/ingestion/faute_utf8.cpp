#include "ingestion/faute_utf8.hpp"

#include <cstdint>
#include <cstring>

#include <fmt/format.h>

#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

bool suite(std::string_view s, std::size_t i) { return i < s.size() && (octet_a(s, i) & 0xC0) == 0x80; }

// The fault at `debut`, the first byte that does not start a valid sequence, in
// the words of the usual UTF-8 decoders: how many bytes form the bad sequence,
// or that the input stops in the middle of one.
std::string decrire_faute_utf8(std::string_view s, std::size_t debut) {
  const unsigned char b0 = octet_a(s, debut);
  std::size_t attendus = 0;  // continuation bytes the lead byte announces
  unsigned char min1 = 0x80;
  unsigned char max1 = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    attendus = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    attendus = 2;
    if (b0 == 0xE0) min1 = 0xA0;
    if (b0 == 0xED) max1 = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    attendus = 3;
    if (b0 == 0xF0) min1 = 0x90;
    if (b0 == 0xF4) max1 = 0x8F;
  }
  std::size_t valides = 1;
  if (attendus > 0) {
    for (std::size_t k = 1; k <= attendus; ++k) {
      const std::size_t i = debut + k;
      if (i >= s.size()) return fmt::format("incomplete utf-8 byte sequence from index {}", debut);
      const unsigned char b = octet_a(s, i);
      const bool accepte = k == 1 ? (b >= min1 && b <= max1) : suite(s, i);
      if (!accepte) break;
      ++valides;
    }
  }
  return fmt::format("invalid utf-8 sequence of {} bytes from index {}", valides, debut);
}

// First byte that does not start a valid sequence, or npos. Source files are
// mostly ASCII: eight bytes at a time skip it.
std::size_t premiere_faute_utf8(std::string_view s) {
  constexpr std::uint64_t bits_hauts = 0x8080808080808080ULL;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s.size() - i >= 8) {
      std::uint64_t mot = 0;
      std::memcpy(&mot, s.data() + i, 8);
      if ((mot & bits_hauts) == 0) {
        i += 8;
        continue;
      }
    }
    if (octet_a(s, i) < 0x80) {
      ++i;
      continue;
    }
    // One non-ASCII character; the shared check says whether it is well formed.
    const std::size_t longueur = octet_a(s, i) >= 0xF0 ? 4 : octet_a(s, i) >= 0xE0 ? 3 : 2;
    const std::string_view sequence = s.substr(i, longueur);
    if (sequence.size() < longueur || premier_octet_invalide(sequence) != std::string_view::npos) {
      return i;
    }
    i += longueur;
  }
  return std::string_view::npos;
}

}  // namespace

std::optional<std::string> faute_utf8(std::string_view octets) {
  const std::size_t debut = premiere_faute_utf8(octets);
  if (debut == std::string_view::npos) return std::nullopt;
  return decrire_faute_utf8(octets, debut);
}

}  // namespace pseudonymisation
