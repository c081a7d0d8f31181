// The record of a segment the sending leaves out of its outgoing text, kept
// for the sending journal. The detection side only appends it.
#pragma once

#include <string>
#include <vector>

#include "modele/documents.hpp"

namespace pseudonymisation {

struct SegmentExclu {
  std::string segment_id;
  std::string texte;
  std::string contexte;  // the sentence around the segment
  SegmentSource segment;
  friend bool operator==(const SegmentExclu&, const SegmentExclu&) = default;
};

void ajouter_segment_exclu(std::vector<SegmentExclu>& exclus, SegmentExclu segment);

}  // namespace pseudonymisation
