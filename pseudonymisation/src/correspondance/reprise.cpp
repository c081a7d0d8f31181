/*
 * Re-opening refuses a table whose draw is unsound, with typed sounds ignored, before any façade
 * exists. Saving writes an encrypted copy of the façade's table that carries the review's working
 * derogations, so the façade stays as it was.
 */
#include "correspondance/reprise.hpp"

#include <string>
#include <utility>

#include "chiffrement/fichiers_chiffres.hpp"
#include "chiffrement/resolution_cle.hpp"
#include "correspondance/alertes_proches.hpp"
#include "correspondance/diagnostic_tirage.hpp"

namespace pseudonymisation {

Resultat<FacadeCorrespondance> reprendre_table(TableCorrespondance table, std::string_view dossier,
                                               const std::filesystem::path& chemin) {
  if (const DiagnosticTirage d = diagnostiquer_tirage(table, SonsDesSaisis::Ignores); !d.sain()) {
    return tl::unexpected(refuser_tirage(d, true));
  }
  FacadeCorrespondance facade;
  // Alerts and derogations are read before the table is moved into the façade; after the move
  // `table` must not be used.
  facade.alertes_proches = calculer_alertes_proches(table.entrees);
  facade.derogations = table.derogations;
  facade.table = std::move(table);
  facade.dossier = std::string(dossier);
  facade.chemin = chemin;
  return facade;
}

Resultat<void> enregistrer_table(const FacadeCorrespondance& facade, RapportAvancement& rapport,
                                 Fichiers& fichiers) {
  TableCorrespondance copie = facade.table;
  copie.derogations = facade.derogations;
  // A key that cannot be resolved returns its error before anything is written.
  auto cle = resoudre_cle(facade.dossier, rapport);
  if (!cle) return tl::unexpected(cle.error());
  return ecrire_table_chiffree(facade.chemin, copie, *cle, fichiers);
}

}  // namespace pseudonymisation
