/*
 * Turns a text into its comparison form. The text is split into words made of letters, digits and
 * apostrophes. Each word is lower-cased and stripped of accents, loses one leading elision and its
 * apostrophes, and the words are joined with single spaces. The cedilla is folded over a copy of
 * the whole text before the split. A text with no word character gives an empty form.
 */
#include "reference_forme.hpp"

#include "gazetteer/forme.hpp"
#include "unicode/ascii.hpp"
#include "unicode/plis.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation::reference {

namespace {

constexpr char32_t apostrophe_typographique = U'\u2019';
constexpr std::string_view apostrophe_typographique_utf8 = "\xE2\x80\x99";

// Anything else, such as spaces, hyphens or punctuation, ends a word, so "Marie-Claire" gives two
// words.
bool est_caractere_de_forme(char32_t c) {
  if (c < 0x80) {
    return est_lettre_ascii(c) || est_chiffre(c) || c == U'\'';
  }
  return c == apostrophe_typographique || est_alphabetique(c) || est_numerique(c);
}

void ajouter_mot(std::string_view mot, std::string& forme) {
  std::string plie;
  nfd_minuscules_sans_accents(mot, plie);
  std::string droit;
  droit.reserve(plie.size());
  for (std::size_t i = 0; i < plie.size();) {
    // The typographic apostrophe becomes a straight one, so the elisions only need to be listed
    // with the straight apostrophe. The first-byte test avoids building a substring at every byte.
    if (plie[i] == apostrophe_typographique_utf8[0] &&
        std::string_view(plie).substr(i).starts_with(apostrophe_typographique_utf8)) {
      droit += '\'';
      i += apostrophe_typographique_utf8.size();
    } else {
      droit += plie[i++];
    }
  }
  std::string_view reste = droit;
  for (std::string_view elision : ELISIONS) {
    if (reste.starts_with(elision)) {
      reste.remove_prefix(elision.size());
      // At most one elision is removed, the first one in ELISIONS that matches.
      break;
    }
  }
  const std::size_t avant = forme.size();
  if (avant > 0) forme += ' ';
  bool vide = true;
  for (char c : reste) {
    if (c == '\'') continue;
    forme += c;
    vide = false;
  }
  // A word reduced to nothing, such as a bare elision, also drops the space added before it, so
  // the form never gets a double or trailing space.
  if (vide) forme.resize(avant);
}

}  // namespace

std::string normaliser_forme(std::string_view texte) {
  const std::string source = cedille_en_s(texte);
  std::string forme;
  std::size_t debut_mot = 0;
  bool dans_mot = false;
  pour_chaque_caractere(source, [&](char32_t c, std::size_t debut, std::size_t) {
    if (est_caractere_de_forme(c)) {
      if (!dans_mot) debut_mot = debut;
      dans_mot = true;
    } else if (dans_mot) {
      ajouter_mot(std::string_view(source).substr(debut_mot, debut - debut_mot), forme);
      dans_mot = false;
    }
  });
  // The last word runs to the end of the text, since no separator closes it.
  if (dans_mot) ajouter_mot(std::string_view(source).substr(debut_mot), forme);
  return forme;
}

}  // namespace pseudonymisation::reference
