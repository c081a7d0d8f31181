/*
 * Answers Unicode property questions about single code points from ICU's character data, and
 * builds lower-casing and whitespace trimming of UTF-8 text on top of them. Category tests AND a
 * general-category bit mask; the other properties go through u_hasBinaryProperty. Lower-casing
 * maps ASCII directly and hands every other code point to ICU one at a time, decoding its UTF-16
 * output back to code points. en_minuscules walks the text with pour_chaque_caractere and appends
 * each character's mapping.
 */
#include "unicode/proprietes.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "unicode/ascii.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

UChar32 icu(char32_t c) { return static_cast<UChar32>(c); }

// One bit per general category, so a group mask such as U_GC_L_MASK covers all its subcategories
// in one AND.
std::int32_t masque(char32_t c) { return static_cast<std::int32_t>(U_GET_GC_MASK(icu(c))); }

}  // namespace

bool est_alphabetique(char32_t c) { return u_hasBinaryProperty(icu(c), UCHAR_ALPHABETIC) != 0; }

bool est_numerique(char32_t c) { return (masque(c) & U_GC_N_MASK) != 0; }

bool est_chiffre_decimal(char32_t c) { return (masque(c) & U_GC_ND_MASK) != 0; }

bool est_espace_blanc(char32_t c) { return u_hasBinaryProperty(icu(c), UCHAR_WHITE_SPACE) != 0; }

bool est_marque(char32_t c) { return (masque(c) & U_GC_M_MASK) != 0; }

bool est_majuscule(char32_t c) { return u_hasBinaryProperty(icu(c), UCHAR_UPPERCASE) != 0; }

bool est_minuscule(char32_t c) { return u_hasBinaryProperty(icu(c), UCHAR_LOWERCASE) != 0; }

bool est_lettre(char32_t c) { return (masque(c) & U_GC_L_MASK) != 0; }

std::u32string minuscules(char32_t c) {
  if (c < 0x80) {
    return std::u32string(1, minuscule_ascii(c));
  }
  UChar source[2];
  std::int32_t longueur = 0;
  UBool erreur_ajout = false;
  // Builds the one- or two-unit UTF-16 form that ICU reads; erreur_ajout is set for a value above
  // U+10FFFF, which is then returned unchanged.
  U16_APPEND(source, longueur, 2, icu(c), erreur_ajout);
  if (erreur_ajout) return std::u32string(1, c);
  UChar cible[8];
  UErrorCode statut = U_ZERO_ERROR;
  // The root locale and a text of one character: no context-sensitive rule applies.
  const std::int32_t n = u_strToLower(cible, 8, source, longueur, "", &statut);
  // On an ICU failure, or a result longer than the buffer, the character maps to itself. A full
  // mapping may give several code points: U+0130 gives i followed by U+0307.
  if (U_FAILURE(statut) || n > 8) return std::u32string(1, c);
  std::u32string sortie;
  for (std::int32_t i = 0; i < n;) {
    UChar32 point;
    U16_NEXT(cible, i, n, point);
    sortie += static_cast<char32_t>(point);
  }
  return sortie;
}

void ajouter_minuscules(std::string& sortie, char32_t c) {
  if (c < 0x80) {
    sortie += static_cast<char>(minuscule_ascii(c));
    return;
  }
  for (char32_t p : minuscules(c)) ajouter_utf8(sortie, p);
}

char32_t sans_accent_francais(char32_t c) {
  switch (c) {
    case U'à':
    case U'â':
    case U'ä': return U'a';
    case U'ç': return U'c';
    case U'è':
    case U'é':
    case U'ê':
    case U'ë': return U'e';
    case U'î':
    case U'ï': return U'i';
    case U'ô':
    case U'ö': return U'o';
    case U'ù':
    case U'û':
    case U'ü': return U'u';
    default: return c;
  }
}

std::string en_minuscules(std::string_view texte) {
  std::string sortie;
  sortie.reserve(texte.size());
  pour_chaque_caractere(texte, [&](char32_t c, std::size_t, std::size_t) { ajouter_minuscules(sortie, c); });
  return sortie;
}

std::string_view rogner(std::string_view texte) {
  std::size_t debut = 0;
  while (debut < texte.size()) {
    std::size_t suivant = debut;
    if (!est_espace_blanc(lire_caractere(texte, suivant))) break;
    debut = suivant;
  }
  std::size_t fin = texte.size();
  while (fin > debut) {
    std::size_t precedent = fin - 1;
    while (precedent > debut && (static_cast<unsigned char>(texte[precedent]) & 0xC0) == 0x80) --precedent;
    std::size_t o = precedent;
    if (!est_espace_blanc(lire_caractere(texte, o))) break;
    fin = precedent;
  }
  return texte.substr(debut, fin - debut);
}

}  // namespace pseudonymisation
