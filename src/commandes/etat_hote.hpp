// The one session of the process: the local store, the table under review or
// the attested table, the chosen source, the restitution key typed in this
// session, the copies folder in use, and the working lists of the current
// copy run. The key stays in memory only; of all this, only the two paths of
// the session link are ever written to disk.
//
// Locking: the state lives in a Session and is reached only with its mutex
// held; the store's own mutex is taken after it, never before.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "coffre/phrase_secrete.hpp"
#include "commandes/reponses.hpp"
#include "correspondance/facade.hpp"
#include "correspondance/table_attestee.hpp"
#include "depot/depot.hpp"
#include "depot/lien_session.hpp"
#include "hotes/decisions.hpp"
#include "hotes/sites_du_texte.hpp"
#include "scan/lignes_constats.hpp"
#include "verdicts_manuels/verdict.hpp"

namespace pseudonymisation::commandes {

struct EtatHote {
  explicit EtatHote(std::unique_ptr<depot::Depot> depot_ouvert) : depot(std::move(depot_ouvert)) {}

  std::unique_ptr<depot::Depot> depot;  // opened once; emptied in place, never replaced

  // The run part, emptied by vider_travail. A copy run paused on residual
  // findings is described here: its document first in `restants`, `en_cours`
  // and `en_cours_id` set, its findings in `residus_en_attente`; resuming it
  // is calling creer_copies (commande_copies.hpp) again with the verdicts
  // added to `verdicts_retenus`.
  std::vector<std::filesystem::path> restants;  // sources still to copy, the next one first
  std::vector<std::string> ignores;             // names of the files set aside
  std::vector<std::string> hors_langue;         // names of the documents not in French
  std::vector<LigneConstat> residus_en_attente;
  std::vector<VerdictManuel> verdicts_retenus;  // handed to every later document of the run
  std::vector<LigneSite> hotes_en_attente;
  std::vector<CopieEcrite> ecrits;
  std::optional<std::filesystem::path> en_cours;  // the document paused on residual findings
  std::optional<std::string> en_cours_id;         // its identifier in the store
  DecisionsHotes decisions_hotes;
  // Names of the documents written whose return pairs could not join the
  // package: the run's last answer says their restitution may be incomplete.
  std::vector<std::string> paires_incompletes;

  // The session part.
  std::optional<FacadeCorrespondance> facade;  // the table under review
  std::optional<TableAttestee> table_attestee;
  std::optional<std::filesystem::path> chemin_source;
  coffre::PhraseSecrete phrase;  // the restitution key, trimmed
  std::optional<std::filesystem::path> chemin_table_paquet;
};

// Empties the run part and keeps the store, the tables, the source, the key
// and the known table.
void vider_travail(EtatHote& etat);

// The copies folder of the session: the folder of the known table, else the
// copies folder named after the source, else nothing.
std::optional<std::string> chemin_copies_vue(const EtatHote& etat);

// Saves the session link: the source and the known table, nothing else.
// The sentence of poser_lien_session on failure.
tl::expected<void, std::string> poser_lien_depuis_etat(const EtatHote& etat, DonneesApplication& application,
                                                       Fichiers& fichiers = fichiers_du_systeme());

// The answer of pseudo_etat. The screen follows from the tables alone: the
// attested one wins over one under review.
VueEtat vue_etat(const EtatHote& etat);

// A table view whose rows are filled (entrees_de_vue), completed with the
// session's source, key, hint and copies folder.
VueTable vue_table(const EtatHote& etat, VueTable lignes);

// The host state behind its mutex, shared by the commands and by the heavy
// part of a copy run, which holds it for the whole run.
class Session {
 public:
  explicit Session(EtatHote etat) : etat_(std::move(etat)) {}

  template <class F>
  decltype(auto) avec(F&& f) {
    std::lock_guard verrou(verrou_);
    return std::forward<F>(f)(etat_);
  }

 private:
  std::mutex verrou_;
  EtatHote etat_;
};

}  // namespace pseudonymisation::commandes
