#include "unicode/lignes.hpp"

#include <gtest/gtest.h>

namespace pseudonymisation {
namespace {

TEST(MotsSeparesParBlancs, CoupeAuxBlancsUnicodeSeulement) {
  using V = std::vector<std::string>;
  EXPECT_EQ(mots_separes_par_blancs(""), V{});
  EXPECT_EQ(mots_separes_par_blancs(" \t\n\u00a0\u2003 "), V{});
  EXPECT_EQ(mots_separes_par_blancs("Anne  Martin"), (V{"Anne", "Martin"}));
  EXPECT_EQ(mots_separes_par_blancs("\u202fJean-Paul\u00a0d'Orsay,\tfils "),
            (V{"Jean-Paul", "d'Orsay,", "fils"}));
}

}  // namespace
}  // namespace pseudonymisation
