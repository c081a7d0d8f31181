// The attestation of a review: the one operation that stamps a table as seen
// and confirmed by a person, and the check of that stamp on a table read back.
#pragma once

#include <string_view>

#include <tl/expected.hpp>

#include "correspondance/facade.hpp"
#include "correspondance/table_attestee.hpp"
#include "erreur/erreur.hpp"
#include "modele/rapport.hpp"
#include "modele/table.hpp"
#include "plateforme/fichiers.hpp"

namespace pseudonymisation {

// A refused attestation gives the façade back, so that the review can go on.
struct EchecAttestation {
  FacadeCorrespondance facade;
  ErreurPseudonymisation erreur;
};

// Sets validee_empreinte and validee_le (the trimmed time stamp) after
// checking the stamp, the entry codes and that every entry has a pseudonym.
Resultat<void> estampiller_validation(TableCorrespondance& table, std::string_view horodatage);

// Stamps the table with the working derogations and writes it. A failure
// after the stamp was set takes it away again: no stamped table is ever left
// behind by a failed attestation.
tl::expected<TableAttestee, EchecAttestation> attester_relecture(FacadeCorrespondance facade,
                                                                 std::string_view horodatage,
                                                                 RapportAvancement& rapport,
                                                                 Fichiers& fichiers = fichiers_du_systeme());

// Only the presence of the stamp is checked: its freshness is checked before
// any sending.
Resultat<TableAttestee> exiger_relecture_attestee(TableCorrespondance table);

}  // namespace pseudonymisation
