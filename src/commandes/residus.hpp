// The residual findings of a paused copy run, as the user answers them: each
// waiting finding shown with the answers that suit it, each answer checked
// and kept as a manual verdict for the rest of the run, and the spellings
// that the user confirmed as identities added to their card.
//
// The one-card rule: a spelling confirmed on a finding that names exactly one
// card joins that card's real forms in the attested table, which is then
// stamped again and written to the session table and, when the session is
// linked to a copies folder, to that folder's table under the restitution
// key. Both files change or neither does: when one cannot be written, the
// other is put back as it was and the session keeps its table.
//
// pseudo_trancher takes the user's answers to the findings of the paused
// document, keeps them as verdicts, adds the confirmed spellings, and resumes
// the copy run with the paused document first; its heavy part holds the
// session from the first answer to the end of the resumed run.
//
// Every function runs with the host state held. The rows are built whenever
// a copy run answers, paused or stopped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commandes/arret.hpp"
#include "commandes/avancement.hpp"
#include "commandes/corps.hpp"
#include "plateforme/fichiers.hpp"
#include "reglages/juge_local.hpp"
#include "scan/lignes_constats.hpp"
#include "verdicts_manuels/verdict.hpp"

namespace pseudonymisation::commandes {

inline constexpr std::string_view espece_bruit = "bruit";
inline constexpr std::string_view espece_bruit_partout = "bruit-partout";
inline constexpr std::string_view espece_identite = "identite";
inline constexpr std::string_view espece_fuite_assumee = "fuite-assumee";

// The row of the finding at `index` of the waiting list.
ResiduATrancher residu_vers_vue(const LigneConstat& ligne, std::uint64_t index);

// The rows of the whole waiting list, in its order.
std::vector<ResiduATrancher> residus_vers_vue(const std::vector<LigneConstat>& lignes);

// The answers offered: none for a pattern finding; "bruit-partout" only where
// the surface may be a word of the language (a token or a raw substring, or a
// lone token of a person's name).
std::vector<EspeceProposee> especes_proposees(const LigneConstat& ligne);

// The user's answer to a finding, checked: the word exactly as sent, the
// answer one that the finding offers, the verdict one the engine can keep.
Issue<VerdictManuel> verdict_manuel(const LigneConstat& ligne, std::string_view espece,
                                    const std::optional<std::string>& motif);

// Adds to their card the spellings of every kept identite verdict, then
// writes the tables (see above). Nothing to add: nothing changes.
Issue<void> ajouter_ecriture(EtatHote& etat, const std::filesystem::path& chemin_table_session,
                             Fichiers& fichiers);

// The judges of the resumed run reach the assistant through `reseau`.
DeFond<BilanCopies, std::vector<VerdictSaisi>> corps_trancher(Fichiers& fichiers,
                                                              client_local::AccesReseau reseau);

// The heavy part of pseudo_trancher. A refused answer ends the call, the
// answers before it kept; the run is then not resumed.
Issue<BilanCopies> trancher_bloquant(RecepteurEvenements& evenements,
                                     const std::vector<VerdictSaisi>& verdicts,
                                     const std::filesystem::path& chemin_table_session,
                                     const std::optional<reglages::JugeLocal>& reglage, Session& session,
                                     const JetonArret& stop, Fichiers& fichiers,
                                     const client_local::AccesReseau& reseau = {});

}  // namespace pseudonymisation::commandes
