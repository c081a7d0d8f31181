// The user's answer, site by site: kept in clear or replaced by a fictitious
// site. Hosts are stored and compared as normaliser_hote gives them, so every
// written form of one site ("WWW.Exemple.FR", "exemple.fr") gets one answer.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace pseudonymisation {

struct DecisionsHotes {
  std::unordered_set<std::string> gardes;
  std::unordered_set<std::string> remplaces;
};

DecisionsHotes decisions_hotes_vides();

// `hote` as written in the text.
bool est_hote_garde(const DecisionsHotes& decisions, std::string_view hote);
bool est_hote_remplace(const DecisionsHotes& decisions, std::string_view hote);
// Whether the user answered for this site at all.
bool est_hote_tranche(const DecisionsHotes& decisions, std::string_view hote);

}  // namespace pseudonymisation
