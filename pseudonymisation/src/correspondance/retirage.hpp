// The two ways a reviewer changes one entry's fake name: a new draw, or a fake
// name typed by hand. Both take the table's validation away.
#pragma once

#include <string_view>

#include "erreur/erreur.hpp"
#include "modele/table.hpp"

namespace pseudonymisation {

// Draws again with the entry's draw count grown by one, so each re-draw gets a
// seed of its own and the same count always gives the same name. A typed mark
// goes away. A token of mode codes is kept as it is. An unknown code changes
// nothing; otherwise, on a failed draw, the entry is left without a pseudonym.
Resultat<void> retirer_entree(TableCorrespondance& table, std::string_view code);

// Installs a fake name typed by the reviewer, marked in substituts_saisis.
// Every refusal is a DecisionInvalide and leaves the table exactly as it was.
Resultat<void> imposer_substitut(TableCorrespondance& table, std::string_view code, std::string_view texte);

}  // namespace pseudonymisation
