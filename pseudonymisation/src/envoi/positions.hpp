// Positions carried between the source text of a document and its
// pseudonymised text, across the replaced spans: the sending cuts its
// outgoing text out of the pseudonymised text by the segments' source bounds,
// and carries the identities confirmed in that outgoing text back to the source.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "modele/envois.hpp"

namespace pseudonymisation {

// Sorted by debut_source; equal starts keep their order.
std::vector<Remplacement> trier_remplacements(std::vector<Remplacement> remplacements);

// A span [debut, fin) of the source text in the pseudonymised text, over
// replacements sorted by debut_source: a start inside a replaced span moves
// back to the start of its substitute, an end inside one forward to the end
// of its substitute, so a border that cuts a replaced span takes the whole
// substitute; any other position shifts by what the replacements before it
// added or removed.
std::pair<std::uint64_t, std::uint64_t> decaler_par_remplacements(const std::vector<Remplacement>& tries,
                                                                  std::uint64_t debut, std::uint64_t fin);

// The same rules the other way: a span of the pseudonymised text in the source text.
std::pair<std::uint64_t, std::uint64_t> reculer_par_remplacements(const std::vector<Remplacement>& tries,
                                                                  std::uint64_t debut, std::uint64_t fin);

}  // namespace pseudonymisation
