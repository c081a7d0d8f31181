/*
 * Tests three character helpers: cedillas turned into s, the lower-case accent-free NFD form
 * appended to a target string, and the words of a fixed list that are absent from a sorted list.
 */
#include "remplacement/caracteres.hpp"

#include <gtest/gtest.h>

#include "remplacement/collections.hpp"

namespace pseudonymisation {
namespace {

TEST(CedilleEnS, SeulesLesCedillesChangent) {
  // Only ç and Ç change; É and à, though accented, are kept.
  EXPECT_EQ(cedille_en_s("Ça, garçon ; FRANÇAIS à Étienne"), "Sa, garson ; FRANSAIS à Étienne");
  EXPECT_EQ(cedille_en_s(""), "");
}

TEST(NfdMinusculesSansAccents, AjouteALaCible) {
  // The result is appended after "x:", not written over it. œ stays because it has no
  // decomposition to strip.
  std::string cible = "x:";
  nfd_minuscules_sans_accents("ÉlÈVE", cible);
  EXPECT_EQ(cible, "x:eleve");
  std::string autre;
  nfd_minuscules_sans_accents("Œuvre ÅNGSTRÖM İ", autre);  // İ decomposes to I + dot: the dot goes
  EXPECT_EQ(autre, "œuvre angstrom i");
  std::string decompose;
  nfd_minuscules_sans_accents("e\u0301A\u0300", decompose);
  EXPECT_EQ(decompose, "ea");
}

// The words are kept in the fixed list's order, and an empty second list gives back every word.
TEST(MotsHorsListe, OrdreDeLaListeFixe) {
  const std::vector<std::string_view> fixe = {"un", "groupe", "zero", "avec"};
  const std::vector<std::string> triee = {"avec", "dupont", "groupe"};
  EXPECT_EQ(mots_hors_liste(fixe, triee), (std::vector<std::string>{"un", "zero"}));
  EXPECT_EQ(mots_hors_liste(fixe, {}), (std::vector<std::string>{"un", "groupe", "zero", "avec"}));
}

}  // namespace
}  // namespace pseudonymisation
