#include "contexte/phrase.hpp"

#include <gtest/gtest.h>

#include "unicode/utf8.hpp"

namespace pseudonymisation {
namespace {

std::string phrase(std::string_view texte, std::uint64_t debut, std::uint64_t fin) {
  return phrase_de_contexte(en_points(texte), debut, fin);
}

TEST(PhraseDeContexte, PhraseAutourDeLEmpan) {
  // «chat» is at 13..17.
  EXPECT_EQ(phrase("Il pleut. Le chat dort ici. Fin", 13, 17), "Le chat dort ici.");
  EXPECT_EQ(phrase("Il pleut. Le chat dort ici. Fin", 28, 31), "Fin");
  EXPECT_EQ(phrase("Il pleut. Le chat dort ici. Fin", 0, 2), "Il pleut.");
  // The mark just after the span ends the sentence.
  EXPECT_EQ(phrase("Un. Deux! Trois", 4, 8), "Deux!");
  EXPECT_EQ(phrase("Ligne une\r\n  Été là ?\nSuite", 13, 16), "Été là ?");
  EXPECT_EQ(phrase("", 0, 0), "");
}

TEST(PhraseDeContexte, QuatreCentsCaracteresDeChaqueCote) {
  const std::string avant(500, 'a');
  const std::string apres(500, 'b');
  const std::string texte = avant + "X" + apres;
  EXPECT_EQ(phrase(texte, 500, 501), std::string(400, 'a') + "X" + std::string(400, 'b'));
  // At the very start of a text without marks.
  EXPECT_EQ(phrase(texte.substr(500), 0, 1), "X" + std::string(400, 'b'));
  // Multi-byte characters count once.
  const std::string e_accents = [] {
    std::string s;
    for (int i = 0; i < 450; ++i) s += "é";
    return s;
  }();
  EXPECT_EQ(nombre_de_caracteres(phrase(e_accents + "Z", 450, 451)), 401u);
}

TEST(PhraseDeContexte, EmpansHorsDuTexte) {
  const std::string texte = "Un. Deux trois.";
  EXPECT_EQ(phrase(texte, 4, 1000), "Deux trois.");
  // Cut at the end, the span is empty after the last mark.
  EXPECT_EQ(phrase(texte, 1000, 2000), "");
  EXPECT_EQ(phrase("Un. Deux trois", 1000, 2000), "Deux trois");
  EXPECT_EQ(phrase(texte, 9, 2), "Un.");  // debut > fin: the sentence around fin
  EXPECT_EQ(phrase(texte, 12, 5), "Deux trois.");
}

}  // namespace
}  // namespace pseudonymisation
