/*
 * Checks the key neighbourhood against a brute-force Levenshtein scan: for random subsets of all
 * short strings over a four-letter alphabet, every string is asked whether some key lies within
 * one edit, and which keys those are.
 */
#include "gazetteer/raccourcis/voisinage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gazetteer/similarite.hpp"

namespace pseudonymisation {
namespace {

// Short strings over a tiny alphabet meet every case: equal, one insertion,
// one deletion, one substitution, and the two-deletion collisions («ab», «ba»).
std::vector<std::string> toutes_les_chaines(std::size_t longueur_max) {
  // Breadth-first growth: every string of up to longueur_max characters over the four letters, 341
  // strings for 4.
  std::vector<std::string> chaines = {""};
  for (std::size_t debut = 0; debut < chaines.size(); ++debut) {
    if (chaines[debut].size() >= longueur_max) continue;
    for (const char* c : {"a", "b", "1", "é"}) chaines.push_back(chaines[debut] + c);
  }
  return chaines;
}

TEST(VoisinageCles, MemeReponseQueLaDistance) {
  const std::vector<std::string> chaines = toutes_les_chaines(4);
  std::uint64_t graine = 12345;
  for (int essai = 0; essai < 20; ++essai) {
    std::vector<std::string> cles;
    for (const std::string& c : chaines) {
      graine = graine * 6364136223846793005ULL + 1442695040888963407ULL;
      // A linear congruential step keeps a string when its top four bits are zero, about one in
      // sixteen.
      if ((graine >> 60) == 0) cles.push_back(c);
    }
    // The answers are positions in this sorted list, in increasing order.
    std::sort(cles.begin(), cles.end());
    const VoisinageCles voisinage = construire_voisinage(cles);
    for (const std::string& q : chaines) {
      std::vector<std::uint32_t> attendues;
      for (std::uint32_t k = 0; k < cles.size(); ++k) {
        if (distance_levenshtein(q, cles[k]) <= 1) attendues.push_back(k);
      }
      ASSERT_EQ(a_une_cle_voisine(voisinage, cles, q), !attendues.empty()) << q;
      ASSERT_EQ(cles_voisines(voisinage, cles, q), attendues) << q;
    }
  }
}

}  // namespace
}  // namespace pseudonymisation
