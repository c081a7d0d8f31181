/*
 * Tests two splitters: one cuts only at Unicode white space, keeping punctuation, hyphens and
 * apostrophes inside words; the other yields one trimmed view per line, handles "\r\n" and skips
 * blank lines.
 */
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

TEST(MotsDeListe, UnMotParLigneRogneSansLignesBlanches) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(mots_de_liste("un\r\n  deux \n\n \t\nTrois"), (V{"un", "deux", "Trois"}));
  EXPECT_EQ(mots_de_liste(""), V{});
}

}  // namespace
}  // namespace pseudonymisation
