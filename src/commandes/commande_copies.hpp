// pseudo_traiter: the pseudonymised copies of the chosen file or folder, one
// numbered Word copy and its Markdown twin per French source, written into
// the copies folder of the session's source with the attested table.
//
// The preparation holds the session briefly: it checks the key against the
// package's table and keeps it, records the source, lists the sources and
// reads the assistant's settings. The heavy part then holds the session for
// the whole run: it scans every source for web sites and pauses on them
// before anything is written (pseudo_trancher_hotes resumes), then writes the
// copies one source after the other (creer_copies), pausing on a document
// whose residual findings the user must answer (pseudo_trancher resumes).
//
// A run's sources and its copies folder must agree: every source lies in the
// folder that holds the session's copies folder, and that folder is the one
// of the package's table. So a same-named file of another folder never takes
// the number of another source, nor its place. A copy's number is recorded
// before the document is read; a number that a file already bears is never
// given again, so a second run over the same folder numbers after the first
// and no copy is written over an existing file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "client_local/client_local.hpp"
#include "commandes/arret.hpp"
#include "commandes/avancement.hpp"
#include "commandes/corps.hpp"
#include "commandes/etat_hote.hpp"
#include "plateforme/fichiers.hpp"
#include "reglages/juge_local.hpp"
#include "sources/sources.hpp"

namespace pseudonymisation::commandes {

inline constexpr std::string_view message_arrete = "traitement arrêté.";
inline constexpr std::string_view message_sans_table = "confirmez les faux noms avant de créer les copies.";

// The judges reach the assistant through `reseau`.
DeFond<BilanCopies, std::string, std::optional<std::string>> corps_traiter(Fichiers& fichiers,
                                                                           client_local::AccesReseau reseau);

// The settings a run of the session uses: those of juge-local.json, or none
// (no judge) while no model is named.
Issue<std::optional<reglages::JugeLocal>> reglage_des_runs(Coquille& coquille, Fichiers& fichiers);

// The heavy part of pseudo_traiter, the session held from start to end.
Issue<BilanCopies> traiter_bloquant(RecepteurEvenements& evenements, Session& session,
                                    const sources::ListeSources& liste,
                                    const std::optional<reglages::JugeLocal>& reglage, const JetonArret& stop,
                                    Fichiers& fichiers, const client_local::AccesReseau& reseau = {});

// The loop over the sources left, with the host state held by the caller:
// the copies are written until the list is empty, the run pauses or the stop
// request is seen. Also how a paused run resumes.
Issue<BilanCopies> creer_copies(EtatHote& etat, const std::optional<reglages::JugeLocal>& reglage,
                                const JetonArret& stop, RecepteurEvenements& evenements, Fichiers& fichiers,
                                const client_local::AccesReseau& reseau = {});

// The answer of a run that ends early, the host state as it stands.
BilanCopies rapport_copies(const EtatHote& etat, std::optional<std::string> message);

// The return pairs of the store's documents of this package added to the
// package's paires.chiffree; nothing without a key, a package or a table.
Issue<void> fusionner_paires_du_paquet(EtatHote& etat, Fichiers& fichiers);

}  // namespace pseudonymisation::commandes
