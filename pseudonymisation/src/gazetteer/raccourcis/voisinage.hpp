// Index of the phonetic keys of a gazetteer by their one-character deletions,
// so that the scan's word filter finds a key one edit away from a word's key
// without comparing it with every key of the table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pseudonymisation {

// Two keys at most one edit apart are equal, or one is the other less one
// character, or both give the same key once one character is deleted from
// each: every key is filed under itself and each of its deletions.
struct VoisinageCles {
  std::unordered_map<std::string, std::vector<std::uint32_t>> par_variante;  // indices into the keys
};

VoisinageCles construire_voisinage(const std::vector<std::string>& cles);

// Whether some key of `cles` (those the index was built from) lies at most one
// edit (`distance_levenshtein`) from `cle`.
bool a_une_cle_voisine(const VoisinageCles& voisinage, const std::vector<std::string>& cles,
                       std::string_view cle);

// The indices, increasing, of the keys of `cles` at most one edit from `cle`.
std::vector<std::uint32_t> cles_voisines(const VoisinageCles& voisinage, const std::vector<std::string>& cles,
                                         std::string_view cle);

}  // namespace pseudonymisation
