/*
 * Collects what a fake-name draw must avoid. construire_interdits walks every entry's real forms
 * and pseudonym, then the contested forms, and feeds ajouter_forme_interdite and
 * ajouter_pseudonyme_interdit, which are also exported for single additions.
 */
#include "correspondance/interdits.hpp"

#include "gazetteer/forme.hpp"
#include "gazetteer/phonetique.hpp"
#include "modele/pseudonymes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

std::string_view partie_de_famille(const Pseudonyme& pseudonyme) {
  if (const auto* personne = std::get_if<PseudoPersonne>(&pseudonyme)) return personne->nom;
  if (const auto* organisation = std::get_if<PseudoOrganisation>(&pseudonyme)) return organisation->racine;
  // Any alternative that is neither a person nor an organisation is read as a token's label.
  return std::get<PseudoJeton>(pseudonyme).etiquette;
}

}  // namespace

void ajouter_forme_interdite(Interdits& interdits, std::string_view forme) {
  std::string normalisee = normaliser_forme(forme);
  if (normalisee.empty()) return;
  const std::string_view texte = normalisee;
  std::size_t debut = 0;
  while (debut <= texte.size()) {
    std::size_t espace = texte.find(' ', debut);
    if (espace == std::string_view::npos) espace = texte.size();
    const std::string_view mot = texte.substr(debut, espace - debut);
    // Empty pieces and one-character words such as an initial get no phonetic key, but the whole
    // normalised form is still recorded below.
    if (nombre_de_caracteres(mot) >= 2) interdits.cles.insert(cle_phonetique(mot));
    debut = espace + 1;
  }
  interdits.formes.insert(std::move(normalisee));
}

void ajouter_pseudonyme_interdit(Interdits& interdits, const Pseudonyme& pseudonyme) {
  interdits.pseudonymes.insert(normaliser_forme(texte_pseudonyme(pseudonyme)));
  interdits.cles_pseudonymes.insert(cle_phonetique(normaliser_forme(partie_de_famille(pseudonyme))));
}

Interdits construire_interdits(const TableCorrespondance& table) {
  Interdits interdits;
  for (const EntreeCorrespondance& entree : table.entrees) {
    // Doubtful forms are not read.
    for (const std::string& forme : entree.formes_reelles) ajouter_forme_interdite(interdits, forme);
    if (entree.pseudonyme) ajouter_pseudonyme_interdit(interdits, *entree.pseudonyme);
  }
  for (const FormeContestee& contestee : table.formes_contestees) {
    ajouter_forme_interdite(interdits, contestee.forme);
  }
  return interdits;
}

}  // namespace pseudonymisation
