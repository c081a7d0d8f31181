#include "unicode/ascii.hpp"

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
      sortie.push_back(static_cast<char>(c - 'a' + 'A'));
    }
  }
  return sortie;
}

std::string alphanumeriques_majuscules(std::string_view texte) {
  std::string sortie;
  for (const char c : texte) {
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
    if (!est_lettre_ascii(c)) break;
    sortie.push_back(static_cast<char>(minuscule_ascii(c)));
  }
  return sortie;
}

}  // namespace pseudonymisation
