/*
 * Splits a text into lines at line feeds, and into words either one per line of a list or between
 * Unicode white space. The first two return views into the caller's text, which must outlive them.
 */
#include "unicode/lignes.hpp"

#include <algorithm>

#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

std::vector<std::string_view> lignes_du_texte(std::string_view texte) {
  std::vector<std::string_view> lignes;
  while (!texte.empty()) {
    const std::size_t fin = texte.find('\n');
    std::string_view ligne = texte.substr(0, fin);
    // The carriage return is dropped only when a line feed follows it, so "a\r\nb" gives "a" and
    // "b", but a final "b\r" keeps its "\r".
    if (fin != std::string_view::npos && ligne.ends_with('\r')) ligne.remove_suffix(1);
    lignes.push_back(ligne);
    if (fin == std::string_view::npos) break;
    // After a final line feed the text is empty, so the loop ends without adding an empty line.
    texte.remove_prefix(fin + 1);
  }
  return lignes;
}

std::vector<std::string_view> mots_de_liste(std::string_view donnees) {
  std::vector<std::string_view> mots;
  for (const std::string_view ligne : lignes_du_texte(donnees)) {
    const std::string_view mot = rogner(ligne);
    if (!mot.empty()) mots.push_back(mot);
  }
  return mots;
}

std::vector<std::string> mots_separes_par_blancs(std::string_view texte) {
  std::vector<std::string> mots;
  std::string courant;
  pour_chaque_caractere(texte, [&](char32_t c, std::size_t debut, std::size_t fin) {
    if (est_espace_blanc(c)) {
      if (!courant.empty()) mots.push_back(std::move(courant));
      courant.clear();
    } else {
      // The character's original bytes are copied, not re-encoded, so the word stays byte for byte
      // as typed.
      courant.append(texte.substr(debut, fin - debut));
    }
  });
  if (!courant.empty()) mots.push_back(std::move(courant));
  return mots;
}

}  // namespace pseudonymisation
