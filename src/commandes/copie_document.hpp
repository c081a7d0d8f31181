// One source document of a copy run becomes its numbered Word copy and the
// Markdown twin beside it. The run calls verifier_document first (the document
// is French and has its identifier in the store, ingested the first time),
// then pseudonymiser_document: the engine's sending pipeline on the stored
// text with the attested table, the user's verdicts and web-site decisions,
// and the two judges built from the assistant's settings; the copy is written
// only when the engine lets the text out.
//
// The copy and its twin are rendered into hidden files of the copies folder
// through the output guard, then each is moved to its numbered name in one
// step that never replaces an existing file: a copy on disk is always whole,
// even when the process is killed while writing, and no file is ever written
// over. A stop request is looked at before the document, after the pipeline
// (a stop seen during the judges' work is a stop, whatever the pipeline made
// of the unanswered questions) and just before the files are written.
//
// Runs on the copy run's worker with the host state held; the judges' workers
// end before the pipeline returns. Nothing of the host state is written here.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "arbitre_llm/juge_llm.hpp"
#include "commandes/arret.hpp"
#include "commandes/corps.hpp"
#include "correspondance/table_attestee.hpp"
#include "depot/depot.hpp"
#include "erreur/erreur.hpp"
#include "hotes/decisions.hpp"
#include "modele/rapport.hpp"
#include "modele/stockage.hpp"
#include "plateforme/fichiers.hpp"
#include "reglages/juge_local.hpp"
#include "scan/lignes_constats.hpp"
#include "verdicts_manuels/verdict.hpp"

namespace pseudonymisation::commandes {

// The recipient recorded in every journal entry of a copy run.
inline constexpr std::string_view fournisseur_poste_local = "poste-local";

// The copy is written; the twin when it stands on disk.
struct Ecrit {
  std::filesystem::path source;
  std::filesystem::path copie;
  std::optional<std::filesystem::path> jumeau;
  bool fuite_assumee = false;  // a finding went out in clear under the user's "fuite-assumee"
};

// The engine kept the text home: the document waits for the user's verdicts
// on its findings (possibly none, when another guard refused).
struct Bloque {
  std::filesystem::path source;
  std::string document_id;
  std::vector<LigneConstat> constats;
  std::string message;
};

// The stop request was seen; nothing was written.
struct Arrete {};

// A failure is the French sentence of the Issue.
using IssueDocument = std::variant<Ecrit, Bloque, Arrete>;

// The sentence of a document in another language; the run recognises it by
// the words "pas en français".
std::string message_pas_en_francais(std::string_view nom, std::string_view langue);

// The store identifier of the document: `en_cours_id` unchanged when given
// (a paused document resumed is neither read nor checked again), else that of
// the stored document with the same source fingerprint, else a new one.
Issue<std::string> verifier_document(depot::Depot& depot, const std::filesystem::path& source,
                                     const std::optional<std::string>& en_cours_id);

// What one document's pipeline takes from the run, borrowed for the call.
struct DocumentACopier {
  const TableAttestee& table;
  const std::filesystem::path& source;
  const std::string& document_id;
  const std::filesystem::path& copie;  // the numbered ".docx" in the copies folder
  const std::vector<VerdictManuel>& verdicts;
  const DecisionsHotes& decisions_hotes;
};

Issue<IssueDocument> pseudonymiser_document(Stockage& stockage, const DocumentACopier& document,
                                            const std::optional<reglages::JugeLocal>& reglage,
                                            const std::shared_ptr<RapportAvancement>& rapport,
                                            const JetonArret* stop,
                                            Fichiers& fichiers = fichiers_du_systeme(),
                                            const client_local::AccesReseau& reseau = {});

// A judge of the mentions (`constats` false) or of the residual findings,
// set up from the settings; the judge's refusal sentence otherwise.
Issue<std::unique_ptr<arbitre_llm::JugeLlm>> preparer_juge(const reglages::JugeLocal& reglage, bool constats,
                                                           std::shared_ptr<RapportAvancement> rapport,
                                                           const JetonArret* stop,
                                                           client_local::AccesReseau acces = {});

// The texts the copy shows in red: the printable pseudonyms of the table and
// the substitutes of the document's replacement map, two characters or more,
// longest first, without repeats.
std::vector<std::string> textes_a_surligner(Stockage& stockage,
                                            const std::vector<EntreeCorrespondance>& entrees,
                                            std::string_view document_id);

// The path with the extension "md"; none for a path that is Markdown already.
std::optional<std::filesystem::path> chemin_jumeau_markdown(const std::filesystem::path& chemin);

std::string texte_erreur(const ErreurPseudonymisation& erreur);

}  // namespace pseudonymisation::commandes
