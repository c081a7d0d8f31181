/*
 * Tests compare_superieur with literal lists trimmed of spaces: one occurrence in each list gives
 * true, none in either gives false, and two against one gives false.
 */
#include "remplacement/collections.hpp"

#include <gtest/gtest.h>

namespace pseudonymisation {
namespace {

TEST(CompteSuperieur, ComparaisonDesOccurrencesRognees) {
  using L = std::vector<std::string>;
  EXPECT_FALSE(compte_superieur({}, {}, "Durand"));
  EXPECT_FALSE(compte_superieur(L{"Durand"}, L{"Dupont"}, "Durand"));
  EXPECT_TRUE(compte_superieur({}, L{" Durand "}, "Durand"));
  EXPECT_TRUE(compte_superieur(L{"Durand"}, L{"Durand"}, " Durand"));
  EXPECT_FALSE(compte_superieur(L{"Durand", "Durand"}, L{"Durand"}, "Durand"));
  EXPECT_TRUE(compte_superieur(L{"Autre"}, L{"Durand"}, "Durand"));
}

}  // namespace
}  // namespace pseudonymisation
