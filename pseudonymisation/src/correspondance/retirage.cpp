/*
 * Changes one entry's fake name during review, either by a fresh draw or by a name the reviewer
 * types, finding the entry by its code. A re-draw grows the entry's draw count, draws from a seed
 * made of the table's seed, that count and the code, then runs harmoniser_noms_de_famille. A typed
 * name is checked against every real, doubtful and contested spelling and against other entries'
 * fake names. It is then installed on trial, and the draw diagnosis of the whole table decides
 * whether it stays or is rolled back.
 */
#include "correspondance/retirage.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "correspondance/attribution.hpp"
#include "correspondance/diagnostic_tirage.hpp"
#include "correspondance/familles.hpp"
#include "correspondance/interdits.hpp"
#include "correspondance/nom_de_famille.hpp"
#include "correspondance/tirage.hpp"
#include "gazetteer/forme.hpp"
#include "modele/pseudonymes.hpp"
#include "modele/table_json.hpp"
#include "scan/index_scan.hpp"
#include "unicode/lignes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// Index of the first entry bearing the code; an absent code gives nullopt, and both callers then
// refuse before changing anything.
std::optional<std::size_t> rang_du_code(const TableCorrespondance& table, std::string_view code) {
  const auto it = std::find_if(table.entrees.begin(), table.entrees.end(),
                               [&](const EntreeCorrespondance& entree) { return entree.code == code; });
  if (it == table.entrees.end()) return std::nullopt;
  return static_cast<std::size_t>(it - table.entrees.begin());
}

// Words from `debut` up to but not including `fin`, with one space between each:
// {"Anne","Marie","Lebrun"} with 0 and 2 gives "Anne Marie"; an empty range gives an empty string.
std::string joindre(const std::vector<std::string>& mots, std::size_t debut, std::size_t fin) {
  std::string texte;
  for (std::size_t i = debut; i < fin; ++i) {
    if (i > debut) texte += ' ';
    texte += mots[i];
  }
  return texte;
}

// Every real spelling the copies must be able to tell from a fake name:
// sure and doubtful spellings of every entry, and the contested ones.
std::set<std::string> formes_reelles_normalisees(const TableCorrespondance& table) {
  std::set<std::string> formes;
  for (const EntreeCorrespondance& entree : table.entrees) {
    for (const std::string& forme : entree.formes_reelles) formes.insert(normaliser_forme(forme));
    for (const std::string& forme : entree.formes_douteuses) formes.insert(normaliser_forme(forme));
  }
  for (const FormeContestee& contestee : table.formes_contestees) {
    formes.insert(normaliser_forme(contestee.forme));
  }
  return formes;
}

// In mode codes the whole joined name becomes a token. Otherwise the last word becomes the family
// name or suffix, and the words before it become the first name or root: "Anne Marie Lebrun" gives
// "Anne Marie" and "Lebrun". A single word fills the family name or root, and it borrows the other
// part from the old pseudonym only when that pseudonym is of the same kind; otherwise the other
// part is left empty.
Pseudonyme pseudonyme_saisi(const TableCorrespondance& table, const EntreeCorrespondance& entree,
                            const std::vector<std::string>& mots, const std::string& nom_saisi) {
  if (table.mode == ModeTable::Codes) return PseudoJeton{nom_saisi};
  const std::size_t k = mots.size();
  // A single word stands for the family name (or the root) only when the real
  // name has more than one significant word to keep the rest of.
  const bool garde_le_reste = nom_de_famille(entree).size() >= 2;
  if (entree.categorie == Categorie::Organisation) {
    if (k >= 2) return PseudoOrganisation{joindre(mots, 0, k - 1), mots[k - 1]};
    const auto* ancien = entree.pseudonyme ? std::get_if<PseudoOrganisation>(&*entree.pseudonyme) : nullptr;
    return PseudoOrganisation{mots[0], garde_le_reste && ancien != nullptr ? ancien->suffixe : std::string()};
  }
  if (k >= 2) return PseudoPersonne{joindre(mots, 0, k - 1), mots[k - 1]};
  const auto* ancien = entree.pseudonyme ? std::get_if<PseudoPersonne>(&*entree.pseudonyme) : nullptr;
  return PseudoPersonne{garde_le_reste && ancien != nullptr ? ancien->prenom : std::string(), mots[0]};
}

constexpr std::string_view REFUS_NOM_REEL =
    "ce faux nom est encore un vrai nom de la liste — les copies ne pourraient pas s'écrire";

}  // namespace

Resultat<void> retirer_entree(TableCorrespondance& table, std::string_view code) {
  const std::optional<std::size_t> rang = rang_du_code(table, code);
  if (!rang) return echec(VarianteErreur::TirageImpossible, fmt::format("entrée inconnue : {}", code));

  // Validation and the typed mark are dropped before the draw, so even a failed draw leaves the
  // table unvalidated and the entry unmarked.
  oublier_validation(table);
  table.substituts_saisis.erase(std::string(code));
  EntreeCorrespondance& entree = table.entrees[*rang];
  std::optional<Pseudonyme> ancien = std::exchange(entree.pseudonyme, std::nullopt);
  // The count stops at the largest uint32 value instead of wrapping to zero, so from there on
  // every re-draw reuses the same seed.
  if (entree.tirages != std::numeric_limits<std::uint32_t>::max()) ++entree.tirages;

  // An existing token is put back unchanged, so only an entry without a token reaches the
  // table-wide draw; the count has still grown.
  if (table.mode == ModeTable::Codes) {
    if (ancien && std::holds_alternative<PseudoJeton>(*ancien)) {
      entree.pseudonyme = std::move(ancien);
      return {};
    }
    return tirer_pseudonymes(table);
  }

  const Interdits interdits = construire_interdits(table);
  const IndexScan index = construire_index_scan(table);
  std::uint64_t etat = graine_de_tirage(table.graine, entree.tirages, entree.code);
  Resultat<Pseudonyme> tire = tirer_pseudonyme(entree, etat, interdits, index);
  // On failure the entry keeps no pseudonym but keeps the grown count, and family names are not
  // harmonised.
  if (!tire) return tl::unexpected(tire.error());
  entree.pseudonyme = std::move(*tire);
  harmoniser_noms_de_famille(table);
  return {};
}

Resultat<void> imposer_substitut(TableCorrespondance& table, std::string_view code, std::string_view texte) {
  const std::optional<std::size_t> rang = rang_du_code(table, code);
  if (!rang) return echec(VarianteErreur::DecisionInvalide, fmt::format("entrée inconnue : {}", code));

  // Runs of whitespace collapse: "  Anne   Lebrun " becomes "Anne Lebrun". The length is counted
  // in characters, not bytes.
  const std::vector<std::string> mots = mots_separes_par_blancs(texte);
  if (mots.empty()) return echec(VarianteErreur::DecisionInvalide, "indiquez le faux nom à enregistrer");
  const std::string nom_saisi = joindre(mots, 0, mots.size());
  if (nombre_de_caracteres(nom_saisi) < 2) {
    return echec(VarianteErreur::DecisionInvalide, "le faux nom doit avoir au moins deux lettres");
  }

  const std::set<std::string> reelles = formes_reelles_normalisees(table);
  const std::string n = normaliser_forme(nom_saisi);
  if (reelles.contains(n)) return echec(VarianteErreur::DecisionInvalide, std::string(REFUS_NOM_REEL));

  EntreeCorrespondance& entree = table.entrees[*rang];
  Pseudonyme nouveau = pseudonyme_saisi(table, entree, mots, nom_saisi);
  const std::string m = normaliser_forme(texte_pseudonyme(nouveau));
  // The built text differs from the typed one when a single word borrowed a first name or suffix,
  // and that fuller text must not be a real spelling either.
  if (m != n && reelles.contains(m)) {
    return echec(VarianteErreur::DecisionInvalide, std::string(REFUS_NOM_REEL));
  }
  // Entries without a pseudonym are skipped, and the names are compared only after normalisation.
  for (std::size_t i = 0; i < table.entrees.size(); ++i) {
    const auto& autre = table.entrees[i];
    if (i != *rang && autre.pseudonyme && normaliser_forme(texte_pseudonyme(*autre.pseudonyme)) == m) {
      return echec(VarianteErreur::DecisionInvalide, "ce faux nom est déjà attribué à une autre carte");
    }
  }

  std::optional<Pseudonyme> ancien = std::exchange(entree.pseudonyme, std::move(nouveau));
  // The code's earlier mark is remembered so that a rollback removes only a mark this call added.
  const bool deja_saisi = !table.substituts_saisis.insert(entree.code).second;
  // The diagnosis runs on the table already holding the new name; validation is forgotten only
  // when it finds no duplicated pseudonym.
  if (diagnostiquer_tirage(table).pseudonymes_dupliques == 0) {
    oublier_validation(table);
    return {};
  }
  entree.pseudonyme = std::move(ancien);
  if (!deja_saisi) table.substituts_saisis.erase(entree.code);
  return echec(VarianteErreur::DecisionInvalide,
               "ce nom de famille est déjà porté par une autre personne, qui n'est pas de la même famille");
}

}  // namespace pseudonymisation
