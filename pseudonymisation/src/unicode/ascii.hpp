// Tests and folds of the ASCII range, shared by the readers, the identifier
// patterns and the comparison keys. A character outside ASCII never passes a
// test and is never changed; on UTF-8 bytes they are exact, since no byte of
// a multi-byte sequence falls in the ASCII range.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pseudonymisation {

// 0 to 9 only: the decimal digits of other scripts are no identifier's digits.
constexpr bool est_chiffre(char32_t c) { return c >= U'0' && c <= U'9'; }
constexpr bool est_majuscule_ascii(char32_t c) { return c >= U'A' && c <= U'Z'; }
constexpr bool est_minuscule_ascii(char32_t c) { return c >= U'a' && c <= U'z'; }
constexpr bool est_lettre_ascii(char32_t c) { return est_majuscule_ascii(c) || est_minuscule_ascii(c); }

// A to Z lower-cased, every other character unchanged.
constexpr char32_t minuscule_ascii(char32_t c) { return est_majuscule_ascii(c) ? c + (U'a' - U'A') : c; }
constexpr char minuscule_ascii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}
// a to z upper-cased, every other byte unchanged.
constexpr char majuscule_ascii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

// The digits of a text, in order.
std::string chiffres_ascii(std::string_view texte);

// Digits and the letters A/B (a and b upper-cased), in order: a NIR's characters.
std::string chiffres_et_ab_majuscules(std::string_view texte);

// Digits and ASCII letters (upper-cased), in order: an IBAN's characters.
std::string alphanumeriques_majuscules(std::string_view texte);

// Whether the text holds a control character of the ASCII range (0x00 to
// 0x1F, or 0x7F): a line break, a tab, a NUL...
bool contient_controle_ascii(std::string_view texte);

// A to Z lower-cased, every other character unchanged.
std::string minuscules_ascii(std::u32string_view caracteres);
std::string minuscules_ascii(std::string_view texte);

// The leading ASCII letters, lower-cased, up to the first other character.
std::string lettres_apres_point(std::u32string_view caracteres);

// A whole number written as an optional leading "+" then ASCII digits only
// (leading zeros allowed), when it fits 32 bits unsigned; nothing otherwise,
// the empty text and a lone sign included. Nothing is trimmed.
std::optional<std::uint32_t> entier_decimal_32(std::string_view texte);

}  // namespace pseudonymisation
