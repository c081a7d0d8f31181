// The user's answer, site by site: kept in clear or replaced by a fictitious
// site. Hosts are stored and compared as normaliser_hote gives them, so every
// written form of one site ("WWW.Exemple.FR", "exemple.fr") gets one answer.
// From those answers follow the identifier hits that the substitution must
// leave alone, and those it cannot replace safely because no single segment
// holds them.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "regex_fr/motifs.hpp"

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

// The bounds of the site hits whose host the user keeps, in hit order; empty
// without decisions (`decisions` null). No name inside a kept address may be
// replaced, so the substitution drops the mentions overlapping these bounds.
std::vector<Bornes> bornes_des_sites_gardes(const std::vector<MotifTrouve>& motifs, std::string_view texte,
                                            const DecisionsHotes* decisions);

// The bounds of the hits that the substitution replaces and that no segment
// (a, b) contains (a <= debut, fin <= b), in hit order. A site counts only
// when decisions are given and the user replaces it. A non-empty answer
// means an identifier straddles two segments: the text may not be sent.
std::vector<Bornes> motifs_hors_segments(std::vector<MotifTrouve> motifs, std::string_view texte,
                                         const DecisionsHotes* decisions,
                                         const std::vector<Bornes>& segments);

}  // namespace pseudonymisation
