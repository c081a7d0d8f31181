/*
 * Builds the draw's lexicons from the embedded word lists, once per process, with each word's
 * normalised form, phonetic key and initial worked out up front.
 */
#include "correspondance/lexiques.hpp"

#include "gazetteer/forme.hpp"
#include "gazetteer/phonetique.hpp"
#include "unicode/lignes.hpp"

#include "donnees_embarquees.hpp"

namespace pseudonymisation {

namespace {

Lexique lexique(std::string_view donnees) {
  Lexique entrees;
  for (const std::string_view mot : mots_de_liste(donnees)) {
    EntreeLexique entree;
    entree.forme = std::string(mot);
    entree.forme_normalisee = normaliser_forme(mot);
    entree.cle = cle_phonetique(entree.forme_normalisee);
    entree.initiale = initiale_de(entree.forme_normalisee);
    entrees.push_back(std::move(entree));
  }
  return entrees;
}

}  // namespace

Initiale initiale_de(std::string_view forme_normalisee) {
  if (forme_normalisee.empty()) return Initiale::Indifferente;
  // Only the first byte is read, so h counts as a vowel, and any other first byte counts as a
  // consonant, including the lead byte of a multi-byte character.
  switch (forme_normalisee.front()) {
    case 'a':
    case 'e':
    case 'h':
    case 'i':
    case 'o':
    case 'u': return Initiale::Voyelle;
    default: return Initiale::Consonne;
  }
}

const LexiquesDeTirage& lexiques_de_tirage() {
  // A function-local static, built once with thread-safe initialisation; the braces fill the
  // fields in declaration order.
  static const LexiquesDeTirage lexiques{
      lexique(donnees_correspondance_prenoms_feminins), lexique(donnees_correspondance_prenoms_masculins),
      lexique(donnees_correspondance_noms_de_famille), lexique(donnees_correspondance_noms_d_organisation)};
  return lexiques;
}

const ListesDeTirage& listes_de_tirage() {
  // The endings and organisation words stay as the views mots_de_liste returns, with no normalised
  // form or key.
  static const ListesDeTirage listes{lexique(donnees_correspondance_syllabes_de_nom),
                                     mots_de_liste(donnees_correspondance_finales_de_nom),
                                     lexique(donnees_correspondance_syllabes_d_organisation),
                                     mots_de_liste(donnees_correspondance_finales_d_organisation),
                                     mots_de_liste(donnees_correspondance_mots_d_organisation)};
  return listes;
}

}  // namespace pseudonymisation
