#include "hotes/decisions.hpp"

#include "regex_fr/domaines.hpp"

namespace pseudonymisation {

DecisionsHotes decisions_hotes_vides() { return {}; }

bool est_hote_garde(const DecisionsHotes& decisions, std::string_view hote) {
  return decisions.gardes.contains(normaliser_hote(hote));
}

bool est_hote_remplace(const DecisionsHotes& decisions, std::string_view hote) {
  return decisions.remplaces.contains(normaliser_hote(hote));
}

bool est_hote_tranche(const DecisionsHotes& decisions, std::string_view hote) {
  return est_hote_garde(decisions, hote) || est_hote_remplace(decisions, hote);
}

}  // namespace pseudonymisation
