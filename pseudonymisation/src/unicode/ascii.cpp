/*
 * Byte-wise filters and folds over ASCII text: the digits, NIR or IBAN characters of a text,
 * lower-casing, the leading letters after a dot, a control-character test and a bounded decimal
 * parse. Bytes at 0x80 and above never pass a filter.
 */
#include "unicode/ascii.hpp"

#include <algorithm>

#include "unicode/utf8.hpp"

namespace pseudonymisation {

std::string chiffres_ascii(std::string_view texte) {
  std::string chiffres;
  for (const char c : texte) {
    if (est_chiffre(c)) chiffres.push_back(c);
  }
  return chiffres;
}

std::string chiffres_et_ab_majuscules(std::string_view texte) {
  std::string sortie;
  for (const char c : texte) {
    if (est_chiffre(c) || c == 'A' || c == 'B') {
      sortie.push_back(c);
    } else if (c == 'a' || c == 'b') {
      // Only a and b are upper-cased here and every other letter is dropped, so "2a 12b" gives
      // "2A12B".
      sortie.push_back(static_cast<char>(c - 'a' + 'A'));
    }
  }
  return sortie;
}

std::string alphanumeriques_majuscules(std::string_view texte) {
  std::string sortie;
  for (const char c : texte) {
    // The cast makes bytes at 0x80 and above large values, so they fail both tests and are
    // dropped.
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
  for (const char32_t c : caracteres) ajouter_utf8(sortie, minuscule_ascii(c));
  return sortie;
}

std::string minuscules_ascii(std::string_view texte) {
  std::string sortie(texte);
  for (char& c : sortie) c = minuscule_ascii(c);
  return sortie;
}

std::string lettres_apres_point(std::u32string_view caracteres) {
  std::string sortie;
  for (const char32_t c : caracteres) {
    // Stops at the first character that is not a letter, so "com/x" gives "com", and a leading
    // digit gives "".
    if (!est_lettre_ascii(c)) break;
    sortie.push_back(static_cast<char>(minuscule_ascii(c)));
  }
  return sortie;
}

bool contient_controle_ascii(std::string_view texte) {
  return std::any_of(texte.begin(), texte.end(), [](char c) {
    const auto octet = static_cast<unsigned char>(c);
    return octet < 0x20 || octet == 0x7F;
  });
}

std::optional<std::uint32_t> entier_decimal_32(std::string_view texte) {
  if (!texte.empty() && texte.front() == '+') texte.remove_prefix(1);
  if (texte.empty()) return std::nullopt;
  std::uint64_t valeur = 0;
  for (const char c : texte) {
    if (!est_chiffre(static_cast<unsigned char>(c))) return std::nullopt;
    valeur = valeur * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after every digit, so the value is at most UINT32_MAX before the next product and
    // cannot overflow 64 bits; "4294967296" fails on its last digit.
    if (valeur > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(valeur);
}

}  // namespace pseudonymisation
