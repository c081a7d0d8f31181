// UTF-8 encoding and decoding of code points. Engine texts are valid UTF-8
// (checked where bytes enter: the decoder, the JSON reader); the reading
// functions here still never fail, turning a stray byte into U+FFFD.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pseudonymisation {

inline constexpr char32_t remplacement = U'\uFFFD';

// The byte-order mark that some editors write at the start of a UTF-8 file.
inline constexpr std::string_view marque_d_ordre_utf8 = "\xEF\xBB\xBF";

// The text without a leading byte-order mark.
inline std::string_view sans_marque_d_ordre(std::string_view texte) {
  return texte.starts_with(marque_d_ordre_utf8) ? texte.substr(marque_d_ordre_utf8.size()) : texte;
}

// The byte at `i`, as the number that the encoding's rules speak of.
inline unsigned char octet_a(std::string_view texte, std::size_t i) {
  return static_cast<unsigned char>(texte[i]);
}

// How many bytes below 0x80 the text starts with, read eight at a time.
std::size_t longueur_ascii(std::string_view texte);

// Every byte below 0x80: the bytes are the characters.
inline bool est_ascii(std::string_view texte) { return longueur_ascii(texte) == texte.size(); }

// Reads the code point that starts at byte `octet` and moves `octet` past it.
char32_t lire_caractere(std::string_view texte, std::size_t& octet);

// Bytes of the code point that starts at byte `octet`: its sequence's length,
// or 1 for a stray byte, which reads as U+FFFD.
std::size_t longueur_de_sequence(std::string_view texte, std::size_t octet);

// Moves `octet` past the code point that starts there, as lire_caractere does.
inline void passer_caractere(std::string_view texte, std::size_t& octet) {
  octet += static_cast<unsigned char>(texte[octet]) < 0x80 ? 1 : longueur_de_sequence(texte, octet);
}

void ajouter_utf8(std::string& sortie, char32_t point);
std::string en_utf8(std::u32string_view points);
std::u32string en_points(std::string_view texte);

// Number of code points of a text.
std::size_t nombre_de_caracteres(std::string_view texte);

// The same count for a text known to be valid UTF-8, without decoding: the
// bytes that start a character.
inline std::size_t nombre_de_caracteres_valides(std::string_view texte) {
  std::size_t n = 0;
  for (const char b : texte) n += (static_cast<unsigned char>(b) & 0xC0) != 0x80;
  return n;
}

// Whether the bytes are strict UTF-8 (no surrogates, no overlong forms).
bool est_utf8_valide(std::string_view octets);

// The bytes as text: each byte that begins no valid sequence becomes U+FFFD.
std::string reparer_utf8(std::string_view octets);

// Byte index of the first invalid sequence, or npos when the bytes are valid.
std::size_t premier_octet_invalide(std::string_view octets);

// Byte offset where the last occurrence of `motif` in `texte` starts, if any.
// Byte-wise is exact on UTF-8: no character's bytes start inside another's.
inline std::optional<std::size_t> chercher_sous_chaine(std::string_view texte, std::string_view motif) {
  const std::size_t position = texte.rfind(motif);
  if (position == std::string_view::npos) return std::nullopt;
  return position;
}

// Calls `f(point, octet_debut, octet_fin)` for each code point in order.
template <class F>
void pour_chaque_caractere(std::string_view texte, F&& f) {
  std::size_t octet = 0;
  while (octet < texte.size()) {
    const std::size_t debut = octet;
    // An ASCII byte is its own code point: most text is, so no call for it.
    const auto octet_lu = static_cast<unsigned char>(texte[octet]);
    const char32_t point =
        octet_lu < 0x80 ? (++octet, static_cast<char32_t>(octet_lu)) : lire_caractere(texte, octet);
    f(point, debut, octet);
  }
}

}  // namespace pseudonymisation
