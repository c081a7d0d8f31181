/*
 * Picks the part of an entry's pseudonym that replaces one written mention. A person's surface is
 * matched word by word, by phonetic key or similarity, against the first and last words of the
 * real name. An organisation gets its whole fake name or its root, and any other pseudonym gets
 * its label. A leading elided article is cut off the surface and put back in front of the result.
 */
#include "remplacement/appariement_surface.hpp"

#include <algorithm>

#include "correspondance/nom_de_famille.hpp"
#include "gazetteer/forme.hpp"
#include "gazetteer/phonetique.hpp"
#include "gazetteer/similarite.hpp"
#include "modele/pseudonymes.hpp"
#include "regex_fr/domaines.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

constexpr double seuil_nom_proche = 0.8;

bool commence_par_une_minuscule(char32_t c) {
  // ASCII a–z, or from U+00AA on whatever est_minuscule calls lower case; a capital first letter
  // makes retirer_elision leave the article inside the name.
  return (c >= U'a' && c <= U'z') || (c >= U'\u00AA' && est_minuscule(c));
}

}  // namespace

bool au_plus_un_mot_significatif(std::string_view forme) { return mots_significatifs(forme).size() < 2; }

bool nom_proche(const std::vector<std::string_view>& mots, std::string_view cible) {
  const std::string cle_cible = cle_phonetique(cible);
  return std::any_of(mots.begin(), mots.end(), [&](std::string_view mot) {
    return cle_phonetique(mot) == cle_cible || jaro_winkler(mot, cible) >= seuil_nom_proche;
  });
}

PartieNommee apparier_nom_de_famille(const std::vector<std::string>& mots_du_nom, std::string_view surface) {
  // A name of fewer than two words cannot tell first from family name. Example: words {jean,
  // dupont}, surface «Dupont» matches only the last word and gives NomDeFamille; «Jean Dupont»
  // matches both and gives NomComplet.
  if (mots_du_nom.size() < 2) return PartieNommee::NomComplet;
  const std::string forme = normaliser_forme(surface);
  const std::vector<std::string_view> mots = mots_significatifs(forme);
  const bool prenom = nom_proche(mots, mots_du_nom.front());
  const bool nom = nom_proche(mots, mots_du_nom.back());
  if (prenom && !nom) return PartieNommee::Prenom;
  if (nom && !prenom) return PartieNommee::NomDeFamille;
  return PartieNommee::NomComplet;
}

PartieNommee apparier_nom_de_famille(const EntreeCorrespondance& entree, std::string_view surface) {
  return apparier_nom_de_famille(nom_de_famille(entree), surface);
}

std::string partie_du_pseudonyme(const PseudoPersonne& pseudonyme, PartieNommee partie) {
  switch (partie) {
    case PartieNommee::Prenom: return pseudonyme.prenom;
    case PartieNommee::NomDeFamille: return pseudonyme.nom;
    case PartieNommee::NomComplet: break;
  }
  return texte_pseudonyme(pseudonyme);
}

std::string_view retirer_elision(std::string_view surface) {
  if (surface.empty()) return {};
  // The longest elision has six characters: only that many need folding.
  std::string plie;
  std::size_t caracteres = 0;
  std::size_t octet = 0;
  std::vector<std::size_t> fins;  // byte end of each surface character read
  // A seventh character shows whether anything follows a six-character article; fins records where
  // each character read ends in the surface.
  while (octet < surface.size() && caracteres < 7) {
    char32_t c = lire_caractere(surface, octet);
    if (caracteres == 0 && !commence_par_une_minuscule(c)) return {};
    // Folded to ' so both spellings match the ASCII elisions; the slice returned still holds the
    // bytes as written.
    if (c == U'\u2019') c = U'\'';
    ajouter_minuscules(plie, c);
    fins.push_back(octet);
    ++caracteres;
  }
  const bool plus_long = octet < surface.size();
  for (std::string_view elision : ELISIONS) {
    // Elisions are ASCII: their length in bytes is their length in characters.
    if (!std::string_view(plie).starts_with(elision)) continue;
    // An article counts only when text follows it. Example: «d’Alembert» folds to «d'alemb»; «d'»
    // has 2 < 7 characters, so fins[1], just past the three-byte apostrophe, ends the returned
    // «d’».
    if (elision.size() < caracteres || plus_long) return surface.substr(0, fins[elision.size() - 1]);
  }
  return {};
}

std::string substitut_site_dans_texte(std::string_view substitut, std::string_view surface,
                                      std::string_view suite) {
  if (!site_dans_texte(surface, suite)) return std::string(substitut);
  std::string hote = normaliser_forme(substitut);
  // Only spaces are erased after normalisation, so a multi-word substitute reads as one host
  // label.
  std::erase(hote, ' ');
  return hote;
}

Resultat<std::string> apparier_surface(const EntreeCorrespondance& entree, std::string_view surface) {
  const std::string_view elision = retirer_elision(surface);
  if (!entree.pseudonyme) return echec(VarianteErreur::PseudonymeManquant, entree.code);
  std::string substitut;
  if (const auto* personne = std::get_if<PseudoPersonne>(&*entree.pseudonyme)) {
    substitut = partie_du_pseudonyme(*personne, apparier_nom_de_famille(entree, surface));
  } else if (const auto* organisation = std::get_if<PseudoOrganisation>(&*entree.pseudonyme)) {
    const std::string forme = normaliser_forme(surface);
    const bool forme_entiere =
        std::any_of(entree.formes_reelles.begin(), entree.formes_reelles.end(),
                    [&](const std::string& reelle) { return normaliser_forme(reelle) == forme; });
    // The whole fake name only when the normalised surface equals the normalised form of one of
    // the entry's real forms; any other wording gets the root.
    substitut = forme_entiere ? texte_pseudonyme(*organisation) : organisation->racine;
  } else {
    substitut = std::get<PseudoJeton>(*entree.pseudonyme).etiquette;
  }
  return std::string(elision) + substitut;
}

}  // namespace pseudonymisation
