// Whether a column of a table names an identity (name, e-mail, telephone, bank or
// social-security number...), from its name alone.
#pragma once

#include <string_view>

namespace pseudonymisation {

// Whole words only, without accents or case: "Nom du client" and "E-mail" are
// identity columns, "Nomenclature" is not.
bool est_colonne_identite(std::string_view nom);

}  // namespace pseudonymisation
