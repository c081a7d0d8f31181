/*
 * Stamps a reviewed table as validated and writes it encrypted, and accepts a table read back as
 * attested only if it carries a stamp. attester_relecture copies the working derogations into the
 * table, stamps it, resolves the folder key and writes the file. Any failure hands the façade back
 * with the error.
 */
#include "correspondance/attestation.hpp"

#include <string>
#include <utility>

#include "chiffrement/fichiers_chiffres.hpp"
#include "chiffrement/resolution_cle.hpp"
#include "modele/codes_reserves.hpp"
#include "modele/table_json.hpp"
#include "unicode/proprietes.hpp"

namespace pseudonymisation {

Resultat<void> estampiller_validation(TableCorrespondance& table, std::string_view horodatage) {
  const std::string_view quand = rogner(horodatage);
  if (quand.empty()) return echec(VarianteErreur::DecisionInvalide, "validation sans horodatage");
  if (auto codes = verifier_codes_reserves(table); !codes) return codes;
  for (const EntreeCorrespondance& entree : table.entrees) {
    if (!entree.pseudonyme) return echec(VarianteErreur::PseudonymeManquant, entree.code);
  }
  // The fingerprint is taken only after every check passes, so a refused stamp leaves both fields
  // as they were.
  table.validee_empreinte = empreinte_de_validation(table);
  table.validee_le = std::string(quand);
  return {};
}

tl::expected<TableAttestee, EchecAttestation> attester_relecture(FacadeCorrespondance facade,
                                                                 std::string_view horodatage,
                                                                 RapportAvancement& rapport,
                                                                 Fichiers& fichiers) {
  const auto rendre = [&](ErreurPseudonymisation erreur) {
    return tl::unexpected(EchecAttestation{std::move(facade), std::move(erreur)});
  };
  // The derogations are set before the stamp, so the stamped and written table carries them.
  facade.table.derogations = facade.derogations;
  if (auto estampille = estampiller_validation(facade.table, horodatage); !estampille) {
    return rendre(estampille.error());
  }
  auto cle = resoudre_cle(facade.dossier, rapport);
  // A key failure takes the same error path as a write failure, so either one clears the stamp set
  // just above.
  auto ecrit = cle ? ecrire_table_chiffree(facade.chemin, facade.table, *cle, fichiers)
                   : Resultat<void>(tl::unexpected(cle.error()));
  if (!ecrit) {
    oublier_validation(facade.table);
    return rendre(ecrit.error());
  }
  return TableAttestee{std::move(facade.table), std::move(facade.derogations)};
}

Resultat<TableAttestee> exiger_relecture_attestee(TableCorrespondance table) {
  if (!table.validee_le) {
    return echec(VarianteErreur::EnvoiBloque,
                 "table de correspondance non validée par la relecture humaine : la façade exige la "
                 "relecture attestée (A3) avant toute pseudonymisation");
  }
  // The derogations are copied out before the table is moved into the result.
  std::vector<DerogationSegment> derogations = table.derogations;
  return TableAttestee{std::move(table), std::move(derogations)};
}

}  // namespace pseudonymisation
