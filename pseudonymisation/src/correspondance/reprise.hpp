// Re-opening an existing table for review, and saving the table under review
// into its key-file between decisions.
#pragma once

#include <filesystem>
#include <string_view>

#include "correspondance/facade.hpp"
#include "erreur/erreur.hpp"
#include "modele/rapport.hpp"
#include "modele/table.hpp"
#include "plateforme/fichiers.hpp"

namespace pseudonymisation {

// Refuses (and drops) a table whose draw is unsound; otherwise the façade
// holds the table as it is, validation included. Nothing is written. Fake
// names the review accepted as typed never make the table unsound for
// sounding like a real spelling.
Resultat<FacadeCorrespondance> reprendre_table(TableCorrespondance table, std::string_view dossier,
                                               const std::filesystem::path& chemin);

// Writes the table with the review's working derogations; the façade is not
// changed, and the file is either written whole or left as it was.
Resultat<void> enregistrer_table(const FacadeCorrespondance& facade, RapportAvancement& rapport,
                                 Fichiers& fichiers = fichiers_du_systeme());

}  // namespace pseudonymisation
