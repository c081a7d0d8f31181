/*
 * Decodes and encodes strict UTF-8. sequence_valide is the single validity rule: lire_caractere,
 * longueur_de_sequence and premier_octet_invalide, and through them reparer_utf8 and
 * est_utf8_valide, all take their lengths from it. A sequence it rejects therefore reads
 * everywhere as one U+FFFD and an advance of one byte. Encoding turns surrogates and values above
 * U+10FFFF into U+FFFD, so ajouter_utf8 only writes strict UTF-8.
 */
#include "unicode/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace pseudonymisation {

namespace {

// Length of the valid sequence at `i`, or 0 when the bytes there are not strict UTF-8.
std::size_t sequence_valide(std::string_view s, std::size_t i) {
  // Precondition: i < s.size(). suite bounds-checks the later bytes, so a sequence cut short by
  // the end of the text gives 0.
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  auto suite = [&](std::size_t k) {
    return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
  };
  auto octet = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  // Lead bytes 0xC0 and 0xC1 could only start overlong two-byte forms. Bare continuation bytes and
  // lead bytes above 0xF4 fall through to 0.
  if (b0 >= 0xC2 && b0 <= 0xDF) return suite(1) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (!suite(1) || !suite(2)) return 0;
    if (b0 == 0xE0 && octet(1) < 0xA0) return 0;   // overlong
    if (b0 == 0xED && octet(1) >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (!suite(1) || !suite(2) || !suite(3)) return 0;
    if (b0 == 0xF0 && octet(1) < 0x90) return 0;   // overlong
    if (b0 == 0xF4 && octet(1) >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

}  // namespace

std::size_t longueur_ascii(std::string_view texte) {
  std::size_t i = 0;
  for (; i + 8 <= texte.size(); i += 8) {
    std::uint64_t mot;
    // memcpy reads eight bytes without alignment or aliasing concerns. Any set high bit stops the
    // word loop, and the byte loop below finds the exact position. E.g. "abcdefgh" then C3 A9: the
    // first word passes, the second is short of eight bytes, and the byte loop stops at 8.
    std::memcpy(&mot, texte.data() + i, 8);
    if ((mot & 0x8080808080808080ULL) != 0) break;
  }
  while (i < texte.size() && static_cast<unsigned char>(texte[i]) < 0x80) ++i;
  return i;
}

std::size_t longueur_de_sequence(std::string_view texte, std::size_t octet) {
  const std::size_t n = sequence_valide(texte, octet);
  return n == 0 ? 1 : n;
}

char32_t lire_caractere(std::string_view texte, std::size_t& octet) {
  const std::size_t n = sequence_valide(texte, octet);
  const auto b = [&](std::size_t k) {
    return static_cast<char32_t>(static_cast<unsigned char>(texte[octet + k]));
  };
  char32_t point;
  switch (n) {
    case 1: point = b(0); break;
    // E.g. C3 A9: (0x03 << 6) | 0x29 = 0xE9, é.
    case 2: point = ((b(0) & 0x1F) << 6) | (b(1) & 0x3F); break;
    case 3: point = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F); break;
    case 4:
      point = ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
      break;
    // An invalid byte advances one byte only, so the next byte is tried as the start of a sequence
    // of its own.
    default: octet += 1; return remplacement;
  }
  octet += n;
  return point;
}

void ajouter_utf8(std::string& sortie, char32_t point) {
  if (point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) point = remplacement;
  if (point < 0x80) {
    sortie += static_cast<char>(point);
  } else if (point < 0x800) {
    sortie += static_cast<char>(0xC0 | (point >> 6));
    sortie += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    // E.g. U+20AC gives 0xE0|0x2, 0x80|0x02, 0x80|0x2C: E2 82 AC.
    sortie += static_cast<char>(0xE0 | (point >> 12));
    sortie += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    sortie += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    sortie += static_cast<char>(0xF0 | (point >> 18));
    sortie += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    sortie += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    sortie += static_cast<char>(0x80 | (point & 0x3F));
  }
}

std::string en_utf8(std::u32string_view points) {
  std::string sortie;
  sortie.reserve(points.size());
  for (char32_t p : points) ajouter_utf8(sortie, p);
  return sortie;
}

std::u32string en_points(std::string_view texte) {
  std::u32string sortie;
  // Each code point takes at least one byte, so the byte count bounds the result.
  sortie.reserve(texte.size());
  std::size_t octet = 0;
  while (octet < texte.size()) sortie += lire_caractere(texte, octet);
  return sortie;
}

std::size_t nombre_de_caracteres(std::string_view texte) {
  std::size_t n = 0;
  std::size_t octet = 0;
  while (octet < texte.size()) {
    passer_caractere(texte, octet);
    // A stray byte counts as one character, matching the length en_points gives.
    ++n;
  }
  return n;
}

std::size_t premier_octet_invalide(std::string_view octets) {
  std::size_t i = 0;
  while (i < octets.size()) {
    const std::size_t n = sequence_valide(octets, i);
    if (n == 0) return i;
    i += n;
  }
  return std::string_view::npos;
}

std::string reparer_utf8(std::string_view octets) {
  std::size_t i = premier_octet_invalide(octets);
  if (i == std::string_view::npos) return std::string(octets);
  // The valid prefix is copied as it is. From the first bad byte on, every character is decoded
  // and re-encoded, so the bytes a, FF, b become a, EF BF BD, b.
  std::string sortie(octets.substr(0, i));
  while (i < octets.size()) ajouter_utf8(sortie, lire_caractere(octets, i));
  return sortie;
}

bool est_utf8_valide(std::string_view octets) {
  return premier_octet_invalide(octets) == std::string_view::npos;
}

}  // namespace pseudonymisation
