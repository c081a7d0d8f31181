/*
 * Appends an excluded-segment record to the list, moving it in, so records keep their order of
 * arrival.
 */
#include "scan/segment_exclu.hpp"

#include <utility>

namespace pseudonymisation {

void ajouter_segment_exclu(std::vector<SegmentExclu>& exclus, SegmentExclu segment) {
  exclus.push_back(std::move(segment));
}

}  // namespace pseudonymisation
