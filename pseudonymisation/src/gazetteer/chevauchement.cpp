/*
 * Drops gazetteer mentions that overlap spans taken by something else, treating both mentions and
 * spans as half-open character ranges. When there are no spans, the call returns without touching
 * the list.
 */
#include "gazetteer/chevauchement.hpp"

#include <algorithm>

namespace pseudonymisation {

void retirer_mentions_chevauchantes(std::vector<Mention>& mentions, const std::vector<Empan>& empans) {
  if (empans.empty()) return;
  std::erase_if(mentions, [&](const Mention& m) {
    return std::any_of(empans.begin(), empans.end(),
                       [&](const Empan& e) { return m.debut < e.second && e.first < m.fin; });
  });
}

}  // namespace pseudonymisation
