/*
 * Prepares one phonetic key for many edit-distance comparisons. The histogram and the held classes
 * are computed in the constructor. The bit positions used by distance_par_bits are filled in at
 * the first call to distance and then reused.
 */
#include "gazetteer/cle_comparee.hpp"

#include "gazetteer/par_bits.hpp"
#include "gazetteer/similarite.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

CleComparee::CleComparee(std::string_view cle)
    : cle_(cle),
      histogramme_(pseudonymisation::histogramme(cle)),
      tenues_(histogramme_),
      par_bits_(cle.size() <= 64 && est_ascii(cle)) {}

std::uint64_t CleComparee::distance(std::string_view autre) {
  // An empty key, a key unfit for bits, or a non-ASCII other string all fall back to the ordinary
  // distance.
  if (!par_bits_ || cle_.empty() || !est_ascii(autre)) return distance_levenshtein(cle_, autre);
  if (!positions_pretes_) {
    positions_.fill(0);
    poser_motif(positions_, cle_);
    positions_pretes_ = true;
  }
  return distance_par_bits(positions_, cle_.size(), autre);
}

}  // namespace pseudonymisation
