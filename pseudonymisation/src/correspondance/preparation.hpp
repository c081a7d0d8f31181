// Turns the typed list into a new drawn table: seed and date shift, contested
// spellings taken away, pseudonyms drawn and checked, the key-file written.
// A table that fails any step is dropped whole and nothing is written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "correspondance/facade.hpp"
#include "erreur/erreur.hpp"
#include "modele/rapport.hpp"
#include "plateforme/fichiers.hpp"
#include "saisie/saisie.hpp"

namespace pseudonymisation {

// The seed of a new table comes from the system's random source, so that no
// one can recompute the substitutes of a guessed identifier from the program
// alone; `graine_imposee` fixes it where determinism is wanted (tests).
Resultat<FacadeCorrespondance> preparer_table(std::string_view dossier,
                                              const std::vector<LigneSaisie>& lignes, ModeTable mode,
                                              const std::filesystem::path& chemin, RapportAvancement& rapport,
                                              std::optional<std::uint64_t> graine_imposee = std::nullopt,
                                              Fichiers& fichiers = fichiers_du_systeme());

// Signed shift of dates in days, between 30 and 165 in size, fixed by the seed.
std::int64_t decalage_de_dates(std::uint64_t graine);

// Takes away the spellings several entries claim (unless they are a family's
// shared name); answers the codes of each contested spelling, in order.
std::vector<std::vector<std::string>> retirer_formes_contestees(TableCorrespondance& table);

}  // namespace pseudonymisation
