/*
 * Decides whether a sending may leave. The table's validation is checked first, so a table that is
 * not validated blocks even when no findings are left. The remaining findings are grouped into one
 * summary line. The refusal text depends on whether verifier_juge_constats gives a reason, and on
 * whether any finding is a full form.
 */
#include "scan/refus_arbitrage.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include <fmt/format.h>

#include "modele/table_json.hpp"

namespace pseudonymisation {

namespace {

// How many findings fall in one group, and the union of their codes.
struct GroupeDeConstats {
  std::uint64_t nombre = 0;
  std::set<std::string> codes;
};

// The map sorts groups by type label, variant label and length, so the summary does not depend on
// the order of the findings. A finding with no length and one of length 0 fall in the same group.
std::string etat_brut(const std::vector<Constat>& constats) {
  // std::string_view orders byte by byte, as unsigned bytes.
  std::map<std::tuple<std::string_view, std::string_view, std::uint64_t>, GroupeDeConstats> groupes;
  for (const Constat& constat : constats) {
    GroupeDeConstats& groupe =
        groupes[{libelle_type_constat(constat.type_constat), libelle_variante(constat.variante),
                 constat.nb_caracteres.value_or(0)}];
    ++groupe.nombre;
    groupe.codes.insert(constat.codes.begin(), constat.codes.end());
  }
  std::vector<std::string> lignes;
  for (const auto& [cle, groupe] : groupes) {
    const auto& [type, variante, longueur] = cle;
    std::string ligne = fmt::format("{} {}", groupe.nombre, type);
    // A zero length leaves out the bracket: two findings of one type, variant X and length 6, with
    // codes P1 and P2, give "2 <type> [X, 6 car.] (P1 P2)".
    if (longueur != 0) ligne += fmt::format(" [{}, {} car.]", variante, longueur);
    ligne += fmt::format(" ({})", fmt::join(groupe.codes, " "));
    lignes.push_back(std::move(ligne));
  }
  // The total is the number of findings, which equals the sum of the group counts.
  return fmt::format("{} occurrence(s) résiduelle(s) détectée(s) — {}", constats.size(),
                     fmt::join(lignes, " ; "));
}

}  // namespace

// There are three checks in order: a validation date, then a stored fingerprint, then that
// fingerprint equal to one recomputed from the present table.
Resultat<void> verifier_empreinte_validation(const TableCorrespondance& table) {
  if (!table.validee_le) {
    return echec(VarianteErreur::EnvoiBloque, "table de correspondance non validée par la relecture humaine");
  }
  if (!table.validee_empreinte) {
    return echec(VarianteErreur::EnvoiBloque,
                 "table validée sans empreinte de validation (validation antérieure à la correction du "
                 "2026-08-24) : re-valider la table par la relecture avant tout envoi");
  }
  // Any change to the fingerprinted content after validation makes the two values differ and
  // blocks the sending.
  if (*table.validee_empreinte != empreinte_de_validation(table)) {
    return echec(VarianteErreur::EnvoiBloque,
                 "le contenu de la table a été modifié depuis sa validation (empreinte différente) : la "
                 "relecture humaine n'a pas vu l'état courant — re-valider avant tout envoi");
  }
  return {};
}

Resultat<void> refus_arbitrage(const TableCorrespondance& table, const std::vector<Constat>& constats,
                               const BilanArbitrage& bilan) {
  // This check runs before the findings, so an unvalidated table blocks even a text that has no
  // findings.
  if (auto validation = verifier_empreinte_validation(table); !validation) return validation;
  if (constats.empty()) return {};
  const std::string etat = etat_brut(constats);
  const std::optional<std::string> raison = verifier_juge_constats(bilan);
  // With no reason returned, the refusal is only the summary of the findings.
  if (!raison) return echec(VarianteErreur::EnvoiBloque, etat);
  // A full-form finding is the real spelling found as is, so the message says it stands whatever
  // happened to the judge.
  const bool forme_complete = std::any_of(constats.begin(), constats.end(), [](const Constat& c) {
    return c.type_constat == TypeConstat::FormeComplete;
  });
  if (forme_complete) {
    return echec(
        VarianteErreur::EnvoiBloque,
        fmt::format("{}\n⚠ Ce refus porte au moins une `forme complète` — une identité présente "
                    "TELLE QUELLE dans le texte sortant. Elle n'a jamais été soumise à aucun juge et "
                    "ne dépend d'aucune panne : elle est réelle. (Par ailleurs, l'arbitrage des "
                    "constats de bruit n'a pas eu lieu : {} — d'autres constats peuvent donc être "
                    "du bruit.)",
                    etat, *raison));
  }
  // When there is no full form, the refusal is worded as saying nothing about the text until the
  // judge runs.
  return echec(VarianteErreur::EnvoiBloque,
               fmt::format("⛔ L'ARBITRAGE DES CONSTATS N'A PAS EU LIEU : {}. Ce refus ne dit donc RIEN de "
                           "l'état du texte — corriger le juge et relancer avant d'en conclure quoi que ce "
                           "soit. (État brut du scan : {})",
                           *raison, etat));
}

}  // namespace pseudonymisation
