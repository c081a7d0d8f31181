// The commands that turn the user's list into a table under review and let
// the user work on its fake names before confirming them: prepare, re-draw,
// impose a typed fake name, resume. The table under review lives in the host
// state (`facade`) and, while it does, in the session table: table.chiffree
// in the application data folder, written by the engine under the process
// key of "dossier-local", so that no later process can read it. The commands
// never read that file: its presence only says that a list was prepared in
// this application, which "Nouveau traitement" or a resume after a restart
// clears.
//
// Every body runs with the host state held. The engine's refusals are
// answered with their display text; nothing here writes to the copies
// folder or to the store's file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commandes/corps.hpp"
#include "correspondance/facade.hpp"
#include "correspondance/table_attestee.hpp"
#include "plateforme/donnees_application.hpp"
#include "plateforme/fichiers.hpp"
#include "saisie/saisie.hpp"

namespace pseudonymisation::commandes {

// The folder id of every table the application prepares: it names the key of
// the session table, and every view shows it.
inline constexpr std::string_view dossier_local = "dossier-local";

// Each spelling trimmed, the blank ones dropped; order and repeats kept.
std::vector<std::string> formes_nettoyees(const std::vector<std::string>& formes);

// One row of the interface as the engine's typed line. Category and gender
// must be spelled exactly as the interface writes them; the code's form and
// repeats are the engine's concern.
Issue<LigneSaisie> saisie_vers_entite(const SaisieEntree& saisie);

// The rows of a view; the session's values are left for vue_table.
VueTable entrees_de_vue(const std::vector<EntreeCorrespondance>& entrees,
                        const std::vector<std::pair<std::string, std::string>>& alertes_proches,
                        const std::vector<std::vector<std::string>>& conflits, bool attestee);
// The table under review with its alerts and contested spellings.
VueTable lignes_de_facade(const FacadeCorrespondance& facade, bool attestee);
// An attested table as it is held: no alerts, no conflicts.
VueTable lignes_d_attestee(const TableAttestee& attestee);

// table.chiffree in the application data folder, the folder created.
Issue<std::filesystem::path> chemin_table_session(DonneesApplication& application, Fichiers& fichiers);
// Removes whatever file stands there; nothing there is fine.
Issue<void> effacer_table_session(const std::filesystem::path& chemin, Fichiers& fichiers);

// A new table under review from the rows, in place of any attested table.
// Refused while the session table exists.
Issue<VueTable> pseudo_preparer(DonneesApplication& application, EtatHote& etat,
                                const std::vector<SaisieEntree>& entrees, Fichiers& fichiers);
// Another fake name for one entry, or the one the user typed; the session
// table is rewritten. Whatever fails, the table under review stays held
// (with the decision applied when only the write failed).
Issue<VueTable> pseudo_retirer(EtatHote& etat, const std::string& code, Fichiers& fichiers);
Issue<VueTable> pseudo_imposer_substitut(EtatHote& etat, const std::string& code,
                                         const std::string& substitut, Fichiers& fichiers);
// The table held, after the session paths missing from the state are taken
// from the session link; with no table held, a leftover session table is
// removed and the answer is nothing.
Issue<std::optional<VueTable>> pseudo_reprendre(DonneesApplication& application, EtatHote& etat,
                                                Fichiers& fichiers);

}  // namespace pseudonymisation::commandes
