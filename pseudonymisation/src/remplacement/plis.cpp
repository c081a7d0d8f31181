/*
 * ASCII character filters and case folds. The byte-wise functions keep digits and selected ASCII
 * letters, upper-casing lower-case ones, and drop everything else. The char32_t ones fold A to Z
 * and either re-encode the characters as UTF-8 or stop at the first non-letter.
 */
#include "remplacement/plis.hpp"

#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

constexpr bool est_chiffre(char c) { return c >= '0' && c <= '9'; }
constexpr bool est_majuscule_ascii(char32_t c) { return c >= U'A' && c <= U'Z'; }
constexpr bool est_minuscule_ascii(char32_t c) { return c >= U'a' && c <= U'z'; }

// Only A to Z are shifted; accented capitals and every other code point pass through unchanged.
constexpr char32_t en_minuscule_ascii(char32_t c) { return est_majuscule_ascii(c) ? c + (U'a' - U'A') : c; }

}  // namespace

// Bytes suffice: every kept character is ASCII, and no byte of a multi-byte
// UTF-8 sequence falls in the ASCII range.
std::string chiffres_et_ab_majuscules(std::string_view texte) {
  std::string sortie;
  for (const char c : texte) {
    // Example: "1 23 4a b" gives "1234AB". Spaces and other letters are dropped.
    if (est_chiffre(c) || c == 'A' || c == 'B') {
      sortie.push_back(c);
    } else if (c == 'a' || c == 'b') {
      sortie.push_back(static_cast<char>(c - 'a' + 'A'));
    }
  }
  return sortie;
}

std::string alphanumeriques_majuscules(std::string_view texte) {
  std::string sortie;
  for (const char c : texte) {
    // The cast to unsigned char keeps bytes above 0x7F positive, so the bytes of multi-byte
    // characters fall outside both ranges and are dropped.
    if (est_chiffre(c) || est_majuscule_ascii(static_cast<unsigned char>(c))) {
      sortie.push_back(c);
    } else if (est_minuscule_ascii(static_cast<unsigned char>(c))) {
      sortie.push_back(static_cast<char>(c - 'a' + 'A'));
    }
  }
  return sortie;
}

std::string minuscules_ascii(std::u32string_view caracteres) {
  std::string sortie;
  for (const char32_t c : caracteres) unicode::ajouter_utf8(sortie, en_minuscule_ascii(c));
  return sortie;
}

std::string minuscules_ascii(std::string_view texte) {
  std::string sortie(texte);
  // Multi-byte sequences stay intact, since none of their bytes lies between 'A' and 'Z'.
  for (char& c : sortie) c = static_cast<char>(en_minuscule_ascii(static_cast<unsigned char>(c)));
  return sortie;
}

std::string lettres_apres_point(std::u32string_view caracteres) {
  std::string sortie;
  for (const char32_t c : caracteres) {
    // Stops at the first non-letter: "fr/page" gives "fr", and a leading digit gives an empty
    // string.
    if (!est_majuscule_ascii(c) && !est_minuscule_ascii(c)) break;
    sortie.push_back(static_cast<char>(en_minuscule_ascii(c)));
  }
  return sortie;
}

}  // namespace pseudonymisation
