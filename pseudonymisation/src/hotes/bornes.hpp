// Which identifier hits the substitution must leave alone, and which it
// cannot replace safely because no single segment holds them.
#pragma once

#include <string_view>
#include <vector>

#include "hotes/decisions.hpp"
#include "regex_fr/motifs.hpp"

namespace pseudonymisation {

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
