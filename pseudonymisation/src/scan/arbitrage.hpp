// The judge's look at the residual findings that may be mere noise. Nothing
// leaves on the strength of a missing or broken judge: a finding without a
// readable verdict stays.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modele/arbitre.hpp"
#include "modele/documents.hpp"
#include "scan/constat.hpp"

namespace pseudonymisation {

struct BilanArbitrage {
  std::vector<Constat> constats;  // kept, in the order they came in
  std::uint64_t soumis = 0;
  std::uint64_t bruit = 0;    // answered "contenu": removed
  std::uint64_t retenus = 0;  // answered "nom", or without a readable verdict
  std::uint64_t sans_verdict = 0;
  std::uint64_t hors_arbitrage = 0;  // pattern findings and non-arbitrable full forms
  bool juge_pour_mentions = false;
  bool destination_non_declaree = false;
  friend bool operator==(const BilanArbitrage&, const BilanArbitrage&) = default;
};

// Hands the findings that may be noise to the judge (`juge` may be null) in
// one batch. Never fails.
BilanArbitrage arbitrer_constats(std::string_view texte, std::vector<Constat> constats,
                                 ArbitreContextuel* juge);

// Why the arbitration did not take place; nothing when it did (or was not needed).
std::optional<std::string> verifier_juge_constats(const BilanArbitrage& bilan);

// The record of a segment the sending leaves out of its outgoing text, kept
// for the sending journal. The detection side only appends it.
struct SegmentExclu {
  std::string segment_id;
  std::string texte;
  std::string contexte;  // the sentence around the segment
  SegmentSource segment;
  friend bool operator==(const SegmentExclu&, const SegmentExclu&) = default;
};

void ajouter_segment_exclu(std::vector<SegmentExclu>& exclus, SegmentExclu segment);

}  // namespace pseudonymisation
