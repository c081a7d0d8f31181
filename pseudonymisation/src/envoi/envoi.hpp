// The sending pipeline: one ingested document becomes the pseudonymised text
// that may leave the user's hands, and the act is journaled. The copy run
// calls it once per source file and writes the copy from the outgoing text.
//
// Four stages, reported in this order: "préparer" (every guard that needs no
// substitution, the reading of the document), "substituer" (the whole
// document, the outgoing text cut from its included segments), "scanner" (the
// residual scan with the judge and the user's verdicts, the confirmed
// identities replaced, the last refusal) and "consigner" (the pseudonymisation
// recorded, then the journal entry). Any refusal ends the run at once, and
// nothing is recorded before the fourth stage.
//
// The pipeline starts no thread and takes no lock: it calls the store, the
// judges and the reporter from the calling thread, one call at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "correspondance/table_attestee.hpp"
#include "erreur/erreur.hpp"
#include "gazetteer/reglages_appariement.hpp"
#include "hotes/decisions.hpp"
#include "modele/arbitre.hpp"
#include "modele/envois.hpp"
#include "modele/rapport.hpp"
#include "modele/stockage.hpp"
#include "modele/table.hpp"
#include "plateforme/horloge.hpp"
#include "scan/arbitrage.hpp"
#include "scan/constat.hpp"
#include "verdicts_manuels/application.hpp"
#include "verdicts_manuels/verdict.hpp"

namespace pseudonymisation {

const std::vector<VerdictManuel>& aucun_verdict();

// What the user and the judges bring to a run; borrowed for its duration.
struct ArbitragesEnvoi {
  // Kept for the whole processing run, in the order the application holds them.
  const std::vector<VerdictManuel>& verdicts_manuels = aucun_verdict();
  ArbitreContextuel* juge_mentions = nullptr;  // of the source text, handed to the substitution
  ArbitreContextuel* juge_constats = nullptr;  // of the outgoing text's findings
  const DecisionsHotes* decisions_hotes = nullptr;
};

// The place of one ambiguous replacement, for the user to check.
struct FenetreContexte {
  std::string code;
  std::string surface;   // of the source text
  std::string contexte;  // the sentence around it in the source text
  std::uint64_t ordre = 0;
  bool hors_envoi = false;  // not inside a segment that was sent
  friend bool operator==(const FenetreContexte&, const FenetreContexte&) = default;
};

struct EnvoiPrepare {
  EntreeEnvoi entree;                     // exactly as consigned
  std::string texte;                      // the outgoing text, from which the copy is written
  std::string empreinte_pseudo;           // of the whole pseudonymised document, as recorded
  std::vector<FenetreContexte> fenetres;  // by ordre
  BilanVerdicts bilan_verdicts;
  BilanArbitrage bilan;  // of the last arbitration of the outgoing text
  // Of the replacements inside a segment that was sent.
  std::uint64_t nb_ambigus = 0;
  std::uint64_t nb_non_resolus = 0;
};

// The findings the last refusal left, and the outgoing text they lie in: the
// application shows them to the user for a decision.
struct ConstatsBloquants {
  std::vector<Constat> constats;
  std::string texte;
  friend bool operator==(const ConstatsBloquants&, const ConstatsBloquants&) = default;
};

struct RefusEnvoi {
  ErreurPseudonymisation cause;
  BilanVerdicts bilan_verdicts;  // empty unless the verdicts were applied
  std::optional<ConstatsBloquants> bloque;
};

using ResultatEnvoi = tl::expected<EnvoiPrepare, RefusEnvoi>;

// The refusal of every guard but the last: the error alone.
RefusEnvoi refus_envoi_boite(ErreurPseudonymisation cause);

// A run with the attested table, its derogations and the default matching
// settings. `fournisseur` labels the recipient ("poste-local" here).
ResultatEnvoi preparer_envoi(Stockage& stockage, const TableAttestee& attestee, std::string_view document_id,
                             std::string_view fournisseur, const ArbitragesEnvoi& arbitrages,
                             RapportAvancement& rapport);

// Everything is borrowed; nothing is kept after the call. The journal entry
// takes its date from `horloge` and its identifier from the process's
// time-ordered generator.
ResultatEnvoi executer_envoi(Stockage& stockage, const TableCorrespondance& table,
                             std::string_view document_id, std::string_view fournisseur,
                             const std::vector<DerogationSegment>& derogations,
                             const ReglagesAppariement& reglages, const ArbitragesEnvoi& arbitrages,
                             RapportAvancement& rapport, Horloge& horloge = horloge_du_systeme());

}  // namespace pseudonymisation
