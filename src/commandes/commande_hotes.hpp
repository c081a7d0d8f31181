// The web sites of a copy run's sources, decided before any copy is written.
// A site left in clear can point to the person or organisation behind a
// text, so the run looks for the sites of all its sources first and, when it
// finds any, pauses for the user to keep or replace each one; the answer
// (pseudo_trancher_hotes) must cover every waiting site exactly once, and
// resumes the run with the decisions, which hold for all its documents.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "commandes/corps.hpp"
#include "commandes/etat_hote.hpp"
#include "correspondance/table_attestee.hpp"
#include "hotes/decisions.hpp"
#include "hotes/sites_du_texte.hpp"
#include "plateforme/fichiers.hpp"

namespace pseudonymisation::commandes {

struct HotesDesSources {
  std::vector<LigneSite> sites;          // by host name, byte order; one or two extracts each
  std::vector<std::string> hors_langue;  // display names of the sources not in French, in order
};

// Reads every source: a document not in French is named and not scanned; one
// that cannot be read ends the scan with its sentence.
Issue<HotesDesSources> reperer_hotes(const std::vector<std::filesystem::path>& sources,
                                     const TableAttestee& table);

// The sites found, in the map's order.
std::vector<LigneSite> lister_hotes(const std::map<std::string, std::vector<std::string>>& sites);

DeFond<BilanCopies, std::vector<DecisionHoteSaisie>> corps_trancher_hotes(Fichiers& fichiers,
                                                                          client_local::AccesReseau reseau);

// The heavy part of pseudo_trancher_hotes: the session held, the resumed copy run included.
Issue<BilanCopies> trancher_hotes_bloquant(RecepteurEvenements& evenements,
                                           const std::vector<DecisionHoteSaisie>& decisions,
                                           const std::optional<reglages::JugeLocal>& reglage,
                                           Session& session, const JetonArret& stop, Fichiers& fichiers,
                                           const client_local::AccesReseau& reseau = {});

// The decisions, accepted only when they answer every waiting site exactly once.
Issue<DecisionsHotes> appliquer_decisions_hotes(const std::unordered_set<std::string>& en_attente,
                                                const std::vector<DecisionHoteSaisie>& decisions);

DecisionsHotes hotes_decides(const std::vector<std::string>& gardes,
                             const std::vector<std::string>& remplaces);

// Full Unicode lower case, one leading "www." removed, nothing trimmed.
std::unordered_set<std::string> hotes_normalises(const std::vector<std::string>& hotes);

}  // namespace pseudonymisation::commandes
