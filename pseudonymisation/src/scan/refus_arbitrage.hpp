// The last word before a sending: the table must carry a current human
// validation, and no residual finding may be left.
#pragma once

#include <vector>

#include "erreur/erreur.hpp"
#include "modele/table.hpp"
#include "scan/arbitrage.hpp"
#include "scan/constat.hpp"

namespace pseudonymisation {

// EnvoiBloque unless the validation stamp is there and its fingerprint is the
// table's present one.
Resultat<void> verifier_empreinte_validation(const TableCorrespondance& table);

// EnvoiBloque listing the findings left (grouped by kind, variant and length),
// with why the judge did not arbitrate them when it did not.
Resultat<void> refus_arbitrage(const TableCorrespondance& table, const std::vector<Constat>& constats,
                               const BilanArbitrage& bilan);

}  // namespace pseudonymisation
