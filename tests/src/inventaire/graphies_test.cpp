#include "inventaire/graphies.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pseudonymisation::inventaire {
namespace {

struct Surface {
  std::string texte;
  std::uint64_t occurrences = 1;
  bool tete = false;
};

// The harvest's retained list: ascending surfaces, one extract per occurrence
// (at most three), each naming its surface.
std::vector<SurfaceCandidate> retenues(std::vector<Surface> surfaces) {
  std::sort(surfaces.begin(), surfaces.end(),
            [](const Surface& a, const Surface& b) { return a.texte < b.texte; });
  std::vector<SurfaceCandidate> liste;
  for (const Surface& s : surfaces) {
    SurfaceCandidate c{.surface = s.texte, .occurrences = s.occurrences, .tete_de_phrase_douteuse = s.tete};
    for (std::uint64_t k = 1; k <= std::min<std::uint64_t>(s.occurrences, 3); ++k) {
      c.extraits.push_back(s.texte + " " + std::to_string(k));
    }
    liste.push_back(std::move(c));
  }
  return liste;
}

std::vector<std::vector<std::string>> variantes(const std::vector<GroupeGraphies>& groupes) {
  std::vector<std::vector<std::string>> v;
  for (const GroupeGraphies& g : groupes) v.push_back(g.variantes);
  return v;
}

std::string alerte(std::string_view a, std::string_view b) {
  return "« " + std::string(a) + " » ↔ « " + std::string(b) +
         " » rapprochées par tolérance de faute — à relire";
}

TEST(Graphies, CleDeComparaison) {
  struct Cas {
    const char* texte;
    const char* cle;
  };
  const Cas cas[] = {
      {"  ÉLODIE \u00A0 MARTIN\t", "elodie martin"},
      {"Œuvre Lætitia ÆSOP", "oeuvre laetitia aesop"},
      {"François Hôtel Noël Ça", "francois hotel noel ca"},
      {"Núñez Ÿves", "núñez ÿves"},  // only the French accents go
      {"Jean-Pierre d'Arc", "jean-pierre d'arc"},
      {"\u0130stanbul", "i\u0307stanbul"},  // full lower-case mapping
      {" \t ", ""},
  };
  for (const Cas& c : cas) EXPECT_EQ(cle_graphie(c.texte), c.cle) << c.texte;
  EXPECT_NE(cle_graphie("Jean-Pierre"), cle_graphie("Jean Pierre"));

  const Cas rendues[] = {
      {"« Dupont »", "dupont"},
      {"«\u00A0Dupont\u00A0»", "dupont"},
      {"\"'Jean Dupont'\"", "jean dupont"},
      {"l'Ami'", "l'ami"},
      {"« \" ' »", ""},
  };
  for (const Cas& c : rendues) EXPECT_EQ(cle_graphie_rendue(c.texte), c.cle) << c.texte;
}

TEST(Graphies, Rapprochements) {
  struct Cas {
    std::vector<Surface> surfaces;
    std::vector<std::vector<std::string>> groupes;
    std::size_t alertes;
  };
  const Cas cas[] = {
      {{}, {}, 0},
      {{{"Dupont"}}, {{"Dupont"}}, 0},
      // Same key: no warning; on equal counts the surface that sorts first leads.
      {{{"Dupont"}, {"DUPONT"}}, {{"DUPONT", "Dupont"}}, 0},
      {{{"Dupont", 2}, {"DUPONT", 1}}, {{"Dupont", "DUPONT"}}, 0},
      {{{"Dupont Jean"}, {"Jean Dupont"}}, {{"Dupont Jean"}, {"Jean Dupont"}}, 0},
      {{{"Lea"}, {"Léa"}}, {{"Lea", "Léa"}}, 0},
      {{{"Léo"}, {"Léa"}}, {{"Léa"}, {"Léo"}}, 0},  // under five characters
      {{{"Dupont"}, {"Dupond"}}, {{"Dupond", "Dupont"}}, 1},
      {{{"Marc"}, {"Mark"}}, {{"Marc"}, {"Mark"}}, 0},
      {{{"Martin"}, {"Martine"}}, {{"Martin"}, {"Martine"}}, 0},  // a prefix
      {{{"Jean Martin"}, {"Jean Mrtain"}}, {{"Jean Martin"}, {"Jean Mrtain"}}, 0},
      {{{"Jean Dupont"}, {"Jean Dupotn"}}, {{"Jean Dupont", "Jean Dupotn"}}, 1},  // one swap
      // Tolerance 2 from twelve characters of the shorter key.
      {{{"Jean Dupond"}, {"Jean Dupant"}}, {{"Jean Dupant"}, {"Jean Dupond"}}, 0},
      {{{"Jeane Dupond"}, {"Jeane Dupant"}}, {{"Jeane Dupant", "Jeane Dupond"}}, 1},
      {{{"Jeane Dupond"}, {"Jeane Dupondes"}}, {{"Jeane Dupond"}, {"Jeane Dupondes"}}, 0},
      // A chain of single errors joins what one pair alone would not.
      {{{"Marc Dupand"}, {"Marc Dupond"}, {"Marc Dupont"}},
       {{"Marc Dupand", "Marc Dupond", "Marc Dupont"}},
       2},
  };
  for (const Cas& c : cas) {
    const std::vector<GroupeGraphies> groupes = regrouper_graphies(retenues(c.surfaces));
    std::size_t alertes = 0;
    for (const GroupeGraphies& g : groupes) alertes += g.alertes.size();
    const std::string premiere = c.surfaces.empty() ? "" : c.surfaces.front().texte;
    EXPECT_EQ(variantes(groupes), c.groupes) << premiere;
    EXPECT_EQ(alertes, c.alertes) << premiere;
  }
}

TEST(Graphies, GroupeRapprocheParFaute) {
  const std::vector<GroupeGraphies> groupes =
      regrouper_graphies(retenues({{"Jean Dupont", 3}, {"Jean Dupond", 1}}));
  const std::vector<GroupeGraphies> attendus = {{
      .variantes = {"Jean Dupont", "Jean Dupond"},
      .extraits = {"Jean Dupont 1", "Jean Dupont 2", "Jean Dupont 3"},
      .alertes = {alerte("Jean Dupond", "Jean Dupont")},
      .occurrences = 4,
  }};
  EXPECT_EQ(groupes, attendus);

  // A warning for every pair that passes, even inside a group already joined.
  const std::vector<GroupeGraphies> trois =
      regrouper_graphies(retenues({{"JEAN DUPONT"}, {"Jean Dupond"}, {"Jean Dupont"}}));
  ASSERT_EQ(trois.size(), 1u);
  EXPECT_EQ(trois[0].alertes, (std::vector<std::string>{alerte("JEAN DUPONT", "Jean Dupond"),
                                                        alerte("Jean Dupond", "Jean Dupont")}));
  EXPECT_EQ(trois[0].extraits, (std::vector<std::string>{"JEAN DUPONT 1", "Jean Dupond 1", "Jean Dupont 1"}));
}

TEST(Graphies, MotsSeuls) {
  struct Cas {
    std::vector<Surface> surfaces;
    std::vector<std::vector<std::string>> groupes;
  };
  const Cas cas[] = {
      {{{"Dupont", 2}, {"Jean Dupont", 3}}, {{"Jean Dupont", "Dupont"}}},
      {{{"Jean", 2}, {"Jean Dupont", 3}}, {{"Jean Dupont", "Jean"}}},
      {{{"Dupont"}, {"Jean Dupont"}, {"Paul Dupont"}}, {{"Dupont"}, {"Jean Dupont"}, {"Paul Dupont"}}},
      {{{"Gaulle"}, {"Charles de Gaulle"}}, {{"Charles de Gaulle"}, {"Gaulle"}}},
      {{{"Charles"}, {"Charles de Gaulle"}}, {{"Charles", "Charles de Gaulle"}}},
      {{{"Léa"}, {"Léa Martin"}}, {{"Léa"}, {"Léa Martin"}}},  // under four characters
      // A name seen outside split sentence openings wins over one seen only there.
      {{{"Dupont", 2}, {"Jean Dupont", 3}, {"Madame Dupont", 1, true}},
       {{"Jean Dupont", "Dupont"}, {"Madame Dupont"}}},
      {{{"Dupont", 2}, {"Madame Dupont", 1, true}}, {{"Dupont", "Madame Dupont"}}},
      // Dupond joins Jean Dupond's group, then Dupont, already with Dupond,
      // brings that whole group to Paul Dupont's.
      {{{"Dupond"}, {"Dupont"}, {"Jean Dupond"}, {"Paul Dupont"}},
       {{"Dupond", "Dupont", "Jean Dupond", "Paul Dupont"}}},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(variantes(regrouper_graphies(retenues(c.surfaces))), c.groupes) << c.surfaces.front().texte;
  }
}

TEST(Graphies, OrdreDesGroupes) {
  // Alain and Clain join under Clain's index, after Bruno's: on equal totals
  // the groups follow their roots, not their first members.
  EXPECT_EQ(variantes(regrouper_graphies(retenues({{"Alain"}, {"Bruno", 2}, {"Clain"}}))),
            (std::vector<std::vector<std::string>>{{"Bruno"}, {"Alain", "Clain"}}));
  EXPECT_EQ(variantes(regrouper_graphies(retenues({{"Alain"}, {"Bruno"}, {"Clain", 3}}))),
            (std::vector<std::vector<std::string>>{{"Clain", "Alain"}, {"Bruno"}}));
}

}  // namespace
}  // namespace pseudonymisation::inventaire
