// Return pairs: their JSON form (a bare array of three strings), and the
// triples that the stored replacement maps give.
#include "depot/paires.hpp"

#include <gtest/gtest.h>

namespace pseudonymisation::depot {
namespace {

TEST(PaireRetourJson, TableauDeTroisChainesEtRienDAutre) {
  const std::vector<PaireRetour> paires = {{"Inès \"Roy\"", "Léa Dupont", "P1"},
                                           {"[SITE_1]", "exemple.fr", "site"}};
  const std::string ecrit = json::ecrire_json(paires);
  EXPECT_EQ(ecrit, R"([["Inès \"Roy\"","Léa Dupont","P1"],["[SITE_1]","exemple.fr","site"]])");
  EXPECT_EQ(json::lire_json<std::vector<PaireRetour>>(ecrit), paires);

  struct Cas {
    std::string_view texte, message;
  } const cas[] = {
      {R"({"substitut":"a","forme_reelle":"b","code":"c"})", "invalid type: map, expected a tuple of size 3"},
      {R"(["a","b"])", "invalid length 2, expected a tuple of size 3"},
      {R"(["a","b","c","d"])", "invalid length 4, expected a tuple of size 3"},
      {R"(["a",null,"c"])", "invalid type: null, expected a string at [1]"},
      {R"("a")", "invalid type: string \"a\", expected a tuple of size 3"},
  };
  for (const auto& [texte, message] : cas) {
    auto lu = json::lire_json<PaireRetour>(texte);
    EXPECT_EQ(lu ? std::string("(lu)") : lu.error().message, message) << texte;
  }
  auto dans_une_liste = json::lire_json<std::vector<PaireRetour>>(R"([["a","b","c"],["a","b"]])");
  ASSERT_FALSE(dans_une_liste);
  EXPECT_EQ(dans_une_liste.error().message, "invalid length 2, expected a tuple of size 3 at [1]");
}

TEST(CalculerPaires, UnTripleParSubstitutConnuDansLOrdreDesRemplacements) {
  // Positions count characters: "é" is one, though two bytes.
  const std::string texte = "Léa Dupont a appelé le 06 12 34 56 78.";
  const std::vector<Remplacement> carte = {
      {.ordre = 2, .debut_source = 23, .fin_source = 37, .code = "tel", .substitut = "06 98 76 54 32"},
      {.ordre = 0, .debut_source = 0, .fin_source = 10, .code = "P1", .substitut = "Inès Roy"},
      {.ordre = 1, .debut_source = 0, .fin_source = 3, .code = "P1", .substitut = "Léa"},  // unchanged
      {.ordre = 3, .debut_source = 5, .fin_source = 5, .code = "P2", .substitut = "X"},    // empty span
      {.ordre = 4, .debut_source = 40, .fin_source = 45, .code = "P2", .substitut = "X"},  // past the end
      {.ordre = 5, .debut_source = 4, .fin_source = 10, .code = "P1"},  // substitute unknown
      {.ordre = 6, .debut_source = 36, .fin_source = 99, .code = "P3", .substitut = "Z"},  // cut at the end
  };
  const std::vector<PaireRetour> premier = {
      {"Inès Roy", "Léa Dupont", "P1"}, {"06 98 76 54 32", "06 12 34 56 78", "tel"}, {"Z", "8.", "P3"}};
  EXPECT_EQ(calculer_paires({{texte, carte}}, TableCorrespondance{}), premier);

  // The same triple met in two documents is listed twice: merging is the package's.
  const std::vector<Remplacement> seconde = {
      {.ordre = 0, .debut_source = 0, .fin_source = 10, .code = "P1", .substitut = "Inès Roy"}};
  auto deux = calculer_paires({{texte, carte}, {"Léa Dupont", seconde}}, TableCorrespondance{});
  ASSERT_EQ(deux.size(), 4u);
  EXPECT_EQ(deux.back(), premier.front());
}

}  // namespace
}  // namespace pseudonymisation::depot
