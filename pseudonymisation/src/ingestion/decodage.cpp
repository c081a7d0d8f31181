/*
 * Converts the raw bytes of a text source into UTF-8, trying encodings in a fixed order. A UTF-8
 * byte-order mark comes first, then a UTF-16 mark in either byte order, then strict UTF-8
 * validation, and finally Windows-1252 for bytes that are not valid UTF-8. Every branch ends in
 * sans_nul, so a decoded text that holds U+0000 fails just like undecodable bytes.
 */
#include "ingestion/decodage.hpp"

#include <cstdint>
#include <cstring>

#include <fmt/format.h>

#include "ingestion/faute_utf8.hpp"
#include "ingestion/windows_1252.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

Resultat<std::string> utf8_strict(std::string_view octets) {
  if (auto faute = faute_utf8(octets)) return echec(VarianteErreur::LectureSource, std::move(*faute));
  return std::string(octets);
}

Resultat<std::string> utf16(std::string_view octets, bool petit_boutiste) {
  // An odd length fails up front because every code unit takes two bytes. The reserve of 1.5 times
  // the input covers the worst case of three UTF-8 bytes per two-byte unit.
  if (octets.size() % 2 != 0) {
    return echec(VarianteErreur::LectureSource, "UTF-16 : nombre d'octets impair");
  }
  const auto unite = [&](std::size_t i) -> char32_t {
    const char32_t a = octet_a(octets, i);
    const char32_t b = octet_a(octets, i + 1);
    return petit_boutiste ? (b << 8) | a : (a << 8) | b;
  };
  std::string sortie;
  sortie.reserve(octets.size() + octets.size() / 2);
  for (std::size_t i = 0; i < octets.size(); i += 2) {
    char32_t u = unite(i);
    if (u >= 0xD800 && u <= 0xDFFF) {
      const bool haute = u <= 0xDBFF;
      const char32_t basse = (haute && i + 2 < octets.size()) ? unite(i + 2) : 0;
      // A lone low surrogate is rejected, as is a high one not followed by a low one, including a
      // high surrogate at the end of input.
      if (!haute || basse < 0xDC00 || basse > 0xDFFF) {
        return echec(
            VarianteErreur::LectureSource,
            fmt::format("UTF-16 invalide : unpaired surrogate found: {:x}", static_cast<std::uint32_t>(u)));
      }
      // Combines a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and i
      // then skips the low unit.
      u = 0x10000 + ((u - 0xD800) << 10) + (basse - 0xDC00);
      i += 2;
    }
    ajouter_utf8(sortie, u);
  }
  return sortie;
}

Resultat<std::string> windows_1252(std::string_view octets) {
  std::string sortie;
  sortie.reserve(octets.size() + octets.size() / 4);
  for (std::size_t i = 0; i < octets.size(); ++i) {
    const unsigned char b = octet_a(octets, i);
    // ASCII bytes are identical in both encodings and are copied as they are.
    if (b < 0x80) {
      sortie += static_cast<char>(b);
      continue;
    }
    const auto point = caractere_windows_1252(b);
    if (!point) {
      return echec(VarianteErreur::LectureSource,
                   fmt::format("octet 0x{:02X} sans interprétation Windows-1252 (fichier binaire ?)", b));
    }
    ajouter_utf8(sortie, *point);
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
  // With a UTF-8 mark there is no fallback: invalid content fails instead of being reread as
  // Windows-1252.
  if (octets.starts_with(marque_d_ordre_utf8)) {
    auto texte = utf8_strict(sans_marque_d_ordre(octets));
    if (!texte) {
      return echec(VarianteErreur::LectureSource,
                   fmt::format("UTF-8 invalide malgré le BOM : {}", texte.error().texte()));
    }
    return sans_nul(std::move(texte));
  }
  if (octets.size() >= 2) {
    const unsigned char b0 = octet_a(octets, 0);
    const unsigned char b1 = octet_a(octets, 1);
    if (b0 == 0xFF && b1 == 0xFE) return sans_nul(utf16(octets.substr(2), true));
    if (b0 == 0xFE && b1 == 0xFF) return sans_nul(utf16(octets.substr(2), false));
  }
  auto texte = utf8_strict(octets);
  // Any input that is not valid UTF-8 is reread as Windows-1252, which fails only on the bytes
  // that encoding leaves undefined.
  if (!texte) return sans_nul(windows_1252(octets));
  return sans_nul(std::move(texte));
}

}  // namespace pseudonymisation
