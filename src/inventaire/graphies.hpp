// Grouping of the harvested surfaces that spell one identity: the same name in
// other capitals or accents, a typing error in one word, or a lone name beside
// the one full name that starts or ends with it. Each group is judged once and
// becomes at most one entry of the proposed list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "inventaire/moisson.hpp"

namespace pseudonymisation::inventaire {

struct GroupeGraphies {
  std::vector<std::string> variantes;  // most occurrences first
  std::vector<std::string> extraits;   // at most three, taken from the variants in that order
  std::vector<std::string> alertes;    // one per join made by tolerating a typing error
  std::uint64_t occurrences = 0;

  friend bool operator==(const GroupeGraphies&, const GroupeGraphies&) = default;
};

// Lower case, œ and æ spelt out, the French accents dropped (à â ä ç è é ê ë
// î ï ô ö ù û ü only), white space reduced to single spaces. Hyphens and
// apostrophes stay: «Jean-Pierre» and «Jean Pierre» differ.
std::string cle_graphie(std::string_view texte);

// The key of a spelling as the assistant returned it: spaces, quotation marks,
// apostrophes, « and » removed at both ends first. Empty when nothing is left.
std::string cle_graphie_rendue(std::string_view graphie);

// The groups, most occurrences first; equal totals keep the order of the
// surfaces that represent them. `surfaces` are the harvest's retained
// surfaces, in its order.
std::vector<GroupeGraphies> regrouper_graphies(std::vector<SurfaceCandidate> surfaces);

}  // namespace pseudonymisation::inventaire
