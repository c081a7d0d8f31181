/*
 * Records which hosts the user keeps or replaces, and applies those answers to the pattern hits of
 * a text. Hosts are normalised before each check, and hit bounds are read through
 * `IndexPositions`.
 */
#include "hotes/decisions.hpp"

#include <algorithm>

#include "regex_fr/domaines.hpp"
#include "unicode/positions.hpp"

namespace pseudonymisation {

DecisionsHotes decisions_hotes_vides() { return {}; }

bool est_hote_garde(const DecisionsHotes& decisions, std::string_view hote) {
  // The host is normalised first, so two written forms of one site get the same answer.
  return decisions.gardes.contains(normaliser_hote(hote));
}

bool est_hote_remplace(const DecisionsHotes& decisions, std::string_view hote) {
  return decisions.remplaces.contains(normaliser_hote(hote));
}

bool est_hote_tranche(const DecisionsHotes& decisions, std::string_view hote) {
  return est_hote_garde(decisions, hote) || est_hote_remplace(decisions, hote);
}

std::vector<Bornes> bornes_des_sites_gardes(const std::vector<MotifTrouve>& motifs, std::string_view texte,
                                            const DecisionsHotes* decisions) {
  std::vector<Bornes> bornes;
  // Without decisions, no site is kept.
  if (decisions == nullptr) return bornes;
  const IndexPositions positions(texte);
  for (const MotifTrouve& motif : motifs) {
    if (motif.type == TypeMotif::Site &&
        est_hote_garde(*decisions, positions.extrait(motif.debut, motif.fin))) {
      bornes.emplace_back(motif.debut, motif.fin);
    }
  }
  return bornes;
}

std::vector<Bornes> motifs_hors_segments(std::vector<MotifTrouve> motifs, std::string_view texte,
                                         const DecisionsHotes* decisions,
                                         const std::vector<Bornes>& segments) {
  std::vector<Bornes> hors;
  const IndexPositions positions(texte);
  for (const MotifTrouve& motif : motifs) {
    // A site hit is checked only when decisions are given and its host is replaced. Hits of any
    // other type are always checked.
    if (motif.type == TypeMotif::Site &&
        (decisions == nullptr || !est_hote_remplace(*decisions, positions.extrait(motif.debut, motif.fin)))) {
      continue;
    }
    // Both ends are inclusive: segment (10, 20) holds hit (10, 20) but not hit (18, 22). With no
    // segments, every checked hit is outside.
    const bool contenu = std::any_of(segments.begin(), segments.end(), [&](const Bornes& segment) {
      return segment.first <= motif.debut && motif.fin <= segment.second;
    });
    if (!contenu) hors.emplace_back(motif.debut, motif.fin);
  }
  return hors;
}

}  // namespace pseudonymisation
