/*
 * Splits UTF-8 text into words and records each one's start and end both in characters and in
 * bytes, in a single pass.
 */
#include "gazetteer/mots.hpp"

#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

bool est_caractere_de_mot(char32_t c) {
  return est_alphanumerique(c) || c == U'\'' || c == U'-' || c == U'\u2019';
}

}  // namespace

std::vector<MotDuTexte> mots_du_texte(std::string_view texte) {
  std::vector<MotDuTexte> mots;
  std::uint64_t position = 0;
  bool dans_mot = false;
  MotDuTexte courant;
  // debut is the byte offset of c; a word's byte end is the start of the first non-word character
  // after it.
  pour_chaque_caractere(texte, [&](char32_t c, std::size_t debut, std::size_t) {
    if (est_caractere_de_mot(c)) {
      if (!dans_mot) {
        courant.debut = position;
        courant.debut_octet = debut;
        dans_mot = true;
      }
    } else if (dans_mot) {
      courant.fin = position;
      courant.fin_octet = debut;
      mots.push_back(courant);
      dans_mot = false;
    }
    // Every code point counts, word or not, so positions are in characters.
    ++position;
  });
  // A word running to the end of the text closes at the text's total length.
  if (dans_mot) {
    courant.fin = position;
    courant.fin_octet = texte.size();
    mots.push_back(courant);
  }
  return mots;
}

}  // namespace pseudonymisation
