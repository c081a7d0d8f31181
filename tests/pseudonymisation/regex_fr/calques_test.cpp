/*
 * The calquer_forme functions lay a substitute's characters, in order, over the non-separator
 * characters of a surface form. They keep its separators and the case of the IBAN letters. A
 * substitute too short to cover every surface character is an error.
 */
#include "regex_fr/calques.hpp"

#include <gtest/gtest.h>

namespace pseudonymisation {
namespace {

TEST(Calques, GardentLaFormeDeLaSurface) {
  EXPECT_EQ(calquer_forme_iban("fr76 3000 6000", "FR1420041010").value(), "fr14 2004 1010");
  EXPECT_EQ(calquer_forme_nir("2 A 75-056", "0001234").value(), "0 0 01-234");
  // The number is how many leading characters stay: "06" is kept here, and with 1 below only "0"
  // is kept.
  EXPECT_EQ(calquer_forme_telephone("06 12 34 56 78", 2, "99887766").value(), "06 99 88 77 66");
  EXPECT_EQ(calquer_forme_siret("732 829 320", "000123455999").value(), "000 123 455");
}

// The surface's own characters are the real identifier: running out of
// substitute must never leave them in the result.
TEST(Calques, SubstitutTropCourtRefuse) {
  const auto attendu = ErreurPseudonymisation(
      VarianteErreur::DonneeInvalide,
      "substitut plus court que l'identifiant réel : des caractères réels resteraient en clair");
  EXPECT_EQ(calquer_forme_siret("732 829 320", "00012").error(), attendu);
  EXPECT_EQ(calquer_forme_iban("FR76 3000", "FR14").error(), attendu);
  EXPECT_EQ(calquer_forme_nir("1 85", "00").error(), attendu);
  EXPECT_EQ(calquer_forme_telephone("06 12 34", 1, "1234").error(), attendu);
  EXPECT_EQ(calquer_forme_telephone("06 12 34", 1, "12345").value(), "01 23 45");
}

}  // namespace
}  // namespace pseudonymisation
