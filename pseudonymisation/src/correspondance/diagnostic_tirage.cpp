/*
 * Counts the faults of a drawn table and turns the counts into one refusal message with a remedy.
 * The diagnosis gathers the normalised real spellings, contested forms included, and the phonetic
 * keys of their words of two or more characters. It then checks each pseudonym's full text and
 * phonetic family part against those sets, and against the other pseudonyms.
 */
#include "correspondance/diagnostic_tirage.hpp"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "correspondance/familles.hpp"
#include "gazetteer/forme.hpp"
#include "gazetteer/phonetique.hpp"
#include "modele/pseudonymes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// Splits on single spaces only. Consecutive spaces give empty pieces, which the two-character
// filter below drops.
std::vector<std::string_view> morceaux(std::string_view forme) {
  std::vector<std::string_view> sortie;
  std::size_t debut = 0;
  for (std::size_t i = 0; i <= forme.size(); ++i) {
    if (i == forme.size() || forme[i] == ' ') {
      sortie.push_back(forme.substr(debut, i - debut));
      debut = i + 1;
    }
  }
  return sortie;
}

std::string partie_familiale(const Pseudonyme& p) {
  if (const auto* personne = std::get_if<PseudoPersonne>(&p))
    return cle_phonetique(normaliser_forme(personne->nom));
  if (const auto* organisation = std::get_if<PseudoOrganisation>(&p)) {
    return cle_phonetique(normaliser_forme(organisation->racine));
  }
  // A token's family part is its raw label, not a phonetic key.
  return std::get<PseudoJeton>(p).etiquette;
}

}  // namespace

DiagnosticTirage diagnostiquer_tirage(const TableCorrespondance& table, SonsDesSaisis sons_des_saisis) {
  DiagnosticTirage d;
  std::set<std::string> codes;
  for (const auto& entree : table.entrees) {
    // Each repeat counts once, so a code used three times adds 2.
    if (!codes.insert(entree.code).second) ++d.codes_multiples;
  }

  std::set<std::string> reelles;
  for (const auto& entree : table.entrees) {
    for (const auto& forme : entree.formes_reelles) reelles.insert(normaliser_forme(forme));
  }
  for (const auto& contestee : table.formes_contestees) reelles.insert(normaliser_forme(contestee.forme));
  std::set<std::string> cles_reelles;
  for (const auto& forme : reelles) {
    for (std::string_view mot : morceaux(forme)) {
      if (nombre_de_caracteres(mot) >= 2) cles_reelles.insert(cle_phonetique(mot));
    }
  }

  std::set<std::string> textes_vus;
  std::map<std::string, std::vector<std::size_t>> par_cle;
  for (std::size_t i = 0; i < table.entrees.size(); ++i) {
    const auto& entree = table.entrees[i];
    if (!entree.pseudonyme) {
      ++d.entrees_sans_pseudonyme;
      continue;
    }
    const std::string texte = normaliser_forme(texte_pseudonyme(*entree.pseudonyme));
    // An exact match with a real spelling counts even for a typed name, because the skip for typed
    // names comes after it.
    if (reelles.contains(texte)) ++d.collisions;
    if (!textes_vus.insert(texte).second) ++d.pseudonymes_dupliques;
    const std::string cle = partie_familiale(*entree.pseudonyme);
    // Each pseudonym is grouped by family part before that skip, so typed names still take part in
    // the duplicate check below.
    par_cle[cle].push_back(i);
    if (sons_des_saisis == SonsDesSaisis::Ignores && table.substituts_saisis.contains(entree.code)) continue;
    if (cles_reelles.contains(cle)) ++d.collisions;
    if (const auto* personne = std::get_if<PseudoPersonne>(&*entree.pseudonyme)) {
      // The first name is checked on its own, so one person entry can add up to three collisions:
      // full text, family key and first name.
      if (cles_reelles.contains(cle_phonetique(normaliser_forme(personne->prenom)))) ++d.collisions;
    }
  }
  for (const auto& [cle, indices] : par_cle) {
    // Pseudonyms sharing a family key are accepted when their entries form one family; otherwise
    // each one after the first is a duplicate, so three unrelated entries add 2.
    if (indices.size() >= 2 && !meme_famille(table.entrees, indices))
      d.pseudonymes_dupliques += indices.size() - 1;
  }
  return d;
}

ErreurPseudonymisation refuser_tirage(const DiagnosticTirage& d, bool reprise) {
  std::vector<std::string> fautes;
  if (d.collisions != 0) {
    fautes.push_back(
        fmt::format("{} collision(s) entre un pseudonyme et une forme réelle du dossier", d.collisions));
  }
  if (d.pseudonymes_dupliques != 0) {
    fautes.push_back(fmt::format("{} pseudonyme(s) dupliqué(s)", d.pseudonymes_dupliques));
  }
  if (d.entrees_sans_pseudonyme != 0) {
    fautes.push_back(fmt::format("{} entrée(s) sans pseudonyme", d.entrees_sans_pseudonyme));
  }
  if (d.codes_multiples != 0) {
    fautes.push_back(fmt::format(
        "{} code(s) employé(s) par PLUSIEURS saisies — deux identités confondues sous un même code",
        d.codes_multiples));
  }
  // The remedy is chosen in priority order: a re-opened table can only be redone, duplicated codes
  // need the entry corrected, and otherwise a new preparation is enough.
  const std::string_view remede =
      reprise ? "cette table chiffrée a été tirée ailleurs et son tirage n'est pas sain : la refaire depuis "
                "la saisie "
                "(`preparer_table`, sur un chemin neuf) — la reprise ne peut pas la réparer"
      : d.codes_multiples != 0 ? "corriger les codes en double dans la saisie : changer l'identifiant de "
                                 "dossier n'y changerait rien"
                               // Each new table draws a fresh seed, so preparing it again is enough.
                               : "relancer la préparation (chaque nouvelle table tire une graine neuve)";
  return ErreurPseudonymisation(
      VarianteErreur::TirageImpossible,
      fmt::format("table refusée : {}. Remède : {}.", fmt::join(fautes, " · "), remede));
}

}  // namespace pseudonymisation
