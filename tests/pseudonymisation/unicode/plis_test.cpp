/*
 * Tests the folding helpers: character filters, ASCII-only lower casing, a bounded decimal parser,
 * cedilla replacement, accent stripping that appends to a target, and a reader yielding folded
 * alphanumeric characters one at a time.
 */
#include "unicode/plis.hpp"

#include <gtest/gtest.h>

#include "unicode/ascii.hpp"

namespace pseudonymisation {
namespace {

TEST(Plis, FiltresEtMinuscules) {
  // Only digits and the letters A and B are kept, upper-cased.
  EXPECT_EQ(chiffres_et_ab_majuscules("2 a 75 056 123 456 78"), "2A7505612345678");
  EXPECT_EQ(alphanumeriques_majuscules("fr76 3000-é6000"), "FR7630006000");
  // Only ASCII letters are lowered, so "Été" is left as it is.
  EXPECT_EQ(minuscules_ascii(U"FR.Été"), "fr.Été");
  EXPECT_EQ(minuscules_ascii(std::string_view("WWW.Été")), "www.Été");
  // Leading ASCII letters are kept lowered up to the first other character; a leading digit gives
  // an empty result.
  EXPECT_EQ(lettres_apres_point(U"FRé/x"), "fr");
  EXPECT_EQ(lettres_apres_point(U"1fr"), "");
}

TEST(EntierDecimal32, SigneFacultatifChiffresSeulsEtBorne) {
  const struct {
    std::string_view texte;
    std::optional<std::uint32_t> attendu;
  } cas[] = {{"0", 0u},          {"+8080", 8080u},    {"007", 7u}, {"4294967295", 4294967295u},
             {"4294967296", {}}, {"99999999999", {}}, {"", {}},    {"+", {}},
             {"-5", {}},         {"++1", {}},         {" 1", {}},  {"1a", {}},
             {"١", {}}};
  for (const auto& c : cas) EXPECT_EQ(entier_decimal_32(c.texte), c.attendu) << c.texte;
}

TEST(CedilleEnS, SeulesLesCedillesChangent) {
  EXPECT_EQ(cedille_en_s("Ça, garçon ; FRANÇAIS à Étienne"), "Sa, garson ; FRANSAIS à Étienne");
  EXPECT_EQ(cedille_en_s(""), "");
}

TEST(NfdMinusculesSansAccents, AjouteALaCible) {
  std::string cible = "x:";
  // The result is appended after the target's existing "x:".
  nfd_minuscules_sans_accents("ÉlÈVE", cible);
  EXPECT_EQ(cible, "x:eleve");
  std::string autre;
  nfd_minuscules_sans_accents("Œuvre ÅNGSTRÖM İ", autre);  // İ decomposes to I + dot: the dot goes
  EXPECT_EQ(autre, "œuvre angstrom i");
  std::string decompose;
  nfd_minuscules_sans_accents("e\u0301A\u0300", decompose);
  EXPECT_EQ(decompose, "ea");
}

TEST(PlisAlphanumeriques, FluxPlie) {
  LecteurPlie lecteur("Élise-Anne");
  std::u32string lus;
  while (const auto c = lecteur.caractere_plie()) lus += *c;
  EXPECT_EQ(lus, U"eliseanne");
  EXPECT_EQ(alphanumeriques_plies("Jean-Pierre"), alphanumeriques_plies("jean pierre"));
  // Full lower case may give several characters; symbols and marks vanish.
  EXPECT_EQ(alphanumeriques_plies("İSTANBUL ²ÆØ ß € ’"), "istanbul²æøß");
  EXPECT_EQ(alphanumeriques_plies(""), "");
  LecteurPlie vide(" - ");
  EXPECT_FALSE(vide.caractere_plie());
}

}  // namespace
}  // namespace pseudonymisation
