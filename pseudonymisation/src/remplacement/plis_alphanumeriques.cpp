/*
 * Folds characters to a comparison alphabet: lower-case letters and digits, with marks removed
 * through canonical decomposition and everything else dropped. `plier_caractere` does the
 * per-character work. `LecteurPlie` pulls folded characters one at a time from a UTF-8 text, and
 * `alphanumeriques_plies` folds a whole text into UTF-8.
 */
#include "remplacement/plis_alphanumeriques.hpp"

#include "unicode/normalisation.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

bool est_alphanumerique(char32_t c) {
  if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
  return unicode::est_alphabetique(c) || unicode::est_numerique(c);
}

}  // namespace

void plier_caractere(char32_t c, std::u32string& sortie) {
  // ASCII takes a short path: A to Z are lower-cased, other letters and digits are kept, and
  // punctuation and spaces are dropped.
  if (c < 0x80) {
    if (c >= U'A' && c <= U'Z') {
      sortie += static_cast<char32_t>(c + (U'a' - U'A'));
    } else if (est_alphanumerique(c)) {
      sortie += c;
    }
    return;
  }
  // Example: é decomposes into e followed by a combining accent; the mark is skipped and e is
  // kept.
  for (const char32_t base : unicode::decomposition_canonique(c)) {
    if (unicode::est_marque(base)) continue;
    for (const char32_t minuscule : unicode::minuscules(base)) {
      if (est_alphanumerique(minuscule)) sortie += minuscule;
    }
  }
}

std::optional<char32_t> LecteurPlie::caractere_plie() {
  // One source character can fold to no character or to several, so the reader loops until its
  // buffer holds one to hand out or the text is used up.
  while (rang_ >= en_attente_.size()) {
    if (octet_ >= texte_.size()) return std::nullopt;
    en_attente_.clear();
    rang_ = 0;
    plier_caractere(unicode::lire_caractere(texte_, octet_), en_attente_);
  }
  return en_attente_[rang_++];
}

void alphanumeriques_plies(std::string_view texte, std::string& cible) {
  std::u32string plies;
  unicode::pour_chaque_caractere(texte, [&](char32_t c, std::size_t, std::size_t) {
    plies.clear();
    plier_caractere(c, plies);
    for (const char32_t p : plies) unicode::ajouter_utf8(cible, p);
  });
}

std::string alphanumeriques_plies(std::string_view texte) {
  std::string cible;
  alphanumeriques_plies(texte, cible);
  return cible;
}

}  // namespace pseudonymisation
