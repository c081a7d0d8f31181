/*
 * Builds the folded forms used as comparison keys: ç to s, accents dropped, lower case, and in the
 * folded stream letters and digits only. plier_caractere does the work for each character.
 * LecteurPlie pulls its output lazily one folded character at a time, while alphanumeriques_plies
 * produces the whole stream at once, so both yield the same characters.
 */
#include "unicode/plis.hpp"

#include "unicode/ascii.hpp"
#include "unicode/normalisation.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// "ç" and "Ç" in UTF-8.
constexpr std::string_view c_cedille = "\xC3\xA7";
constexpr std::string_view c_cedille_majuscule = "\xC3\x87";

}  // namespace

std::string cedille_en_s(std::string_view texte) {
  std::string sortie;
  sortie.reserve(texte.size());
  std::size_t i = 0;
  while (i < texte.size()) {
    const std::string_view reste = texte.substr(i);
    // Both cedillas begin with byte 0xC3, so any other byte is copied at once. A 0xC3 that starts
    // another letter (é) reaches the last branch and is copied byte by byte.
    if (texte[i] != c_cedille[0]) {
      sortie += texte[i];
      ++i;
    } else if (reste.starts_with(c_cedille)) {
      sortie += 's';
      i += c_cedille.size();
    } else if (reste.starts_with(c_cedille_majuscule)) {
      sortie += 'S';
      i += c_cedille_majuscule.size();
    } else {
      sortie += texte[i];
      ++i;
    }
  }
  return sortie;
}

void nfd_minuscules_sans_accents(std::string_view texte, std::string& cible) {
  // Most words are plain ASCII: no decomposition, no mark, a one-byte mapping.
  if (est_ascii(texte)) {
    for (char c : texte) cible += minuscule_ascii(c);
    return;
  }
  const std::string decompose = nfd(texte);
  pour_chaque_caractere(decompose, [&](char32_t c, std::size_t, std::size_t) {
    // After decomposition the accent is a separate mark, so "É" becomes "e". The full lower-case
    // mapping may append several characters.
    if (!est_marque(c)) ajouter_minuscules(cible, c);
  });
}

void plier_caractere(char32_t c, std::u32string& sortie) {
  // ASCII shortcut: capitals are lowered, letters and digits are kept, and everything else is
  // dropped, so "A-b" gives "ab".
  if (c < 0x80) {
    if (est_majuscule_ascii(c)) {
      sortie += minuscule_ascii(c);
    } else if (est_alphanumerique(c)) {
      sortie += c;
    }
    return;
  }
  for (const char32_t base : decomposition_canonique(c)) {
    if (est_marque(base)) continue;
    for (const char32_t minuscule : minuscules(base)) {
      if (est_alphanumerique(minuscule)) sortie += minuscule;
    }
  }
}

std::optional<char32_t> LecteurPlie::caractere_plie() {
  // A loop, because a character may fold to nothing (a space or a mark), so several may be read
  // before one is returned. Characters that fold to several wait in en_attente_.
  while (rang_ >= en_attente_.size()) {
    if (octet_ >= texte_.size()) return std::nullopt;
    en_attente_.clear();
    rang_ = 0;
    plier_caractere(lire_caractere(texte_, octet_), en_attente_);
  }
  return en_attente_[rang_++];
}

void alphanumeriques_plies(std::string_view texte, std::string& cible) {
  std::u32string plies;
  pour_chaque_caractere(texte, [&](char32_t c, std::size_t, std::size_t) {
    // Cleared for every character, so only that character's fold is appended.
    plies.clear();
    plier_caractere(c, plies);
    for (const char32_t p : plies) ajouter_utf8(cible, p);
  });
}

std::string alphanumeriques_plies(std::string_view texte) {
  std::string cible;
  alphanumeriques_plies(texte, cible);
  return cible;
}

}  // namespace pseudonymisation
