// Entry codes that the substitution reserves for itself: the pattern codes,
// the "??" prefix of contested forms and the "|" that joins candidate codes.
#pragma once

#include "erreur/erreur.hpp"
#include "modele/table.hpp"

namespace pseudonymisation {

// The first entry, in table order, whose code is reserved gives a DonneeInvalide.
Resultat<void> verifier_codes_reserves(const TableCorrespondance& table);

}  // namespace pseudonymisation
