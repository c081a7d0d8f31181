#include "ingestion/decodage.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include <fmt/format.h>

#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

constexpr std::string_view bom_utf8 = "\xEF\xBB\xBF";

unsigned char octet(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

bool suite(std::string_view s, std::size_t i) { return i < s.size() && (octet(s, i) & 0xC0) == 0x80; }

// The fault at `debut`, the first byte that does not start a valid sequence, in
// the words of the usual UTF-8 decoders: how many bytes form the bad sequence,
// or that the input stops in the middle of one.
std::string decrire_faute_utf8(std::string_view s, std::size_t debut) {
  const unsigned char b0 = octet(s, debut);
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
      const unsigned char b = octet(s, i);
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
    if (octet(s, i) < 0x80) {
      ++i;
      continue;
    }
    // One non-ASCII character; the shared check says whether it is well formed.
    const std::size_t longueur = octet(s, i) >= 0xF0 ? 4 : octet(s, i) >= 0xE0 ? 3 : 2;
    const std::string_view sequence = s.substr(i, longueur);
    if (sequence.size() < longueur || unicode::premier_octet_invalide(sequence) != std::string_view::npos) {
      return i;
    }
    i += longueur;
  }
  return std::string_view::npos;
}

Resultat<std::string> utf8_strict(std::string_view octets) {
  const std::size_t faute = premiere_faute_utf8(octets);
  if (faute != std::string_view::npos) {
    return echec(VarianteErreur::LectureSource, decrire_faute_utf8(octets, faute));
  }
  return std::string(octets);
}

Resultat<std::string> utf16(std::string_view octets, bool petit_boutiste) {
  if (octets.size() % 2 != 0) {
    return echec(VarianteErreur::LectureSource, "UTF-16 : nombre d'octets impair");
  }
  const auto unite = [&](std::size_t i) -> char32_t {
    const char32_t a = octet(octets, i);
    const char32_t b = octet(octets, i + 1);
    return petit_boutiste ? (b << 8) | a : (a << 8) | b;
  };
  std::string sortie;
  sortie.reserve(octets.size() + octets.size() / 2);
  for (std::size_t i = 0; i < octets.size(); i += 2) {
    char32_t u = unite(i);
    if (u >= 0xD800 && u <= 0xDFFF) {
      const bool haute = u <= 0xDBFF;
      const char32_t basse = (haute && i + 2 < octets.size()) ? unite(i + 2) : 0;
      if (!haute || basse < 0xDC00 || basse > 0xDFFF) {
        return echec(
            VarianteErreur::LectureSource,
            fmt::format("UTF-16 invalide : unpaired surrogate found: {:x}", static_cast<std::uint32_t>(u)));
      }
      u = 0x10000 + ((u - 0xD800) << 10) + (basse - 0xDC00);
      i += 2;
    }
    unicode::ajouter_utf8(sortie, u);
  }
  return sortie;
}

// Windows-1252 bytes 80 to 9F; 0 marks the five bytes the code page leaves undefined.
constexpr std::array<char16_t, 32> cp1252_80_9f = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

Resultat<std::string> windows_1252(std::string_view octets) {
  std::string sortie;
  sortie.reserve(octets.size() + octets.size() / 4);
  for (std::size_t i = 0; i < octets.size(); ++i) {
    const unsigned char b = octet(octets, i);
    if (b < 0x80) {
      sortie += static_cast<char>(b);
    } else if (b >= 0xA0) {
      unicode::ajouter_utf8(sortie, b);
    } else {
      const char16_t point = cp1252_80_9f[b - 0x80];
      if (point == 0) {
        return echec(VarianteErreur::LectureSource,
                     fmt::format("octet 0x{:02X} sans interprétation Windows-1252 (fichier binaire ?)", b));
      }
      unicode::ajouter_utf8(sortie, point);
    }
  }
  return sortie;
}

Resultat<std::string> sans_nul(Resultat<std::string> texte) {
  // U+0000 is the only character whose UTF-8 form holds a zero byte.
  if (texte && std::memchr(texte->data(), 0, texte->size()) != nullptr) {
    return echec(VarianteErreur::LectureSource, "caractère NUL dans le texte décodé (fichier binaire ?)");
  }
  return texte;
}

}  // namespace

Resultat<std::string> decoder_texte(std::string_view octets) {
  if (octets.size() >= 3 && octets.substr(0, 3) == bom_utf8) {
    auto texte = utf8_strict(octets.substr(3));
    if (!texte) {
      return echec(VarianteErreur::LectureSource,
                   fmt::format("UTF-8 invalide malgré le BOM : {}", texte.error().texte()));
    }
    return sans_nul(std::move(texte));
  }
  if (octets.size() >= 2) {
    const unsigned char b0 = octet(octets, 0);
    const unsigned char b1 = octet(octets, 1);
    if (b0 == 0xFF && b1 == 0xFE) return sans_nul(utf16(octets.substr(2), true));
    if (b0 == 0xFE && b1 == 0xFF) return sans_nul(utf16(octets.substr(2), false));
  }
  auto texte = utf8_strict(octets);
  if (!texte) return sans_nul(windows_1252(octets));
  return sans_nul(std::move(texte));
}

}  // namespace pseudonymisation
