// The inventory's answer as the interface reads it: every count, the report,
// the proposed rows in the layout the interface sends back, and the doubts.
#include "inventaire/proposition.hpp"

#include <gtest/gtest.h>

namespace pseudonymisation::inventaire {
namespace {

// Pins the exact serialised form of a default-constructed value: compact, no whitespace, keys in
// this order, empty arrays and an empty rapport string. Any reordered, renamed or added key breaks
// the comparison.
TEST(PropositionInventaire, EcriteCompacteAvecToutesSesClesDansLOrdre) {
  EXPECT_EQ(
      ecrire_json(PropositionInventaire{}),
      R"({"fichiers":0,"ignores":0,"hors_langue":[],"groupes":0,"identites":0,"ambigues":0,"basculees":0,)"
      R"("mots_communs":0,"ecartees_moisson":0,"echecs_appel":0,"coupes_budget":0,"table_vide":true,)"
      R"("rapport":"","entrees":[],"a_verifier":[]})");

  // Every field takes a distinct value, so two swapped keys would show. coupes_budget takes
  // 4294967295, the largest 32-bit unsigned value, to check that it is written as a plain integer.
  PropositionInventaire p{.fichiers = 3,
                          .ignores = 1,
                          .hors_langue = {"notes.txt"},
                          .groupes = 9,
                          .identites = 2,
                          .ambigues = 1,
                          .basculees = 4,
                          .mots_communs = 5,
                          .ecartees_moisson = 6,
                          .echecs_appel = 7,
                          .coupes_budget = 4294967295u,
                          .table_vide = false,
                          .rapport = "# Inventaire\n\n2 identités",
                          .entrees = {{"P1", "personne", "f", {"Léa Dupont"}, {"L. D."}},
                                      {"O1", "organisation", "", {"Acme"}, {}}},
                          .a_verifier = {{{"Rivière", "Riviere"}, 12, "nom ou lieu ?", {"…la Rivière…"}}}};
  // The accented text passes through unescaped, while the real line feeds in rapport come out as
  // the two-character escape \n. An empty genre stays "" and an empty formes_douteuses stays [].
  EXPECT_EQ(
      ecrire_json(p),
      R"({"fichiers":3,"ignores":1,"hors_langue":["notes.txt"],"groupes":9,"identites":2,"ambigues":1,)"
      R"("basculees":4,"mots_communs":5,"ecartees_moisson":6,"echecs_appel":7,"coupes_budget":4294967295,)"
      R"("table_vide":false,"rapport":"# Inventaire\n\n2 identités","entrees":[)"
      R"({"code":"P1","categorie":"personne","genre":"f","formes":["Léa Dupont"],"formes_douteuses":["L. D."]},)"
      R"({"code":"O1","categorie":"organisation","genre":"","formes":["Acme"],"formes_douteuses":[]}],)"
      R"("a_verifier":[{"formes":["Rivière","Riviere"],"occurrences":12,"pourquoi":"nom ou lieu ?",)"
      R"("extraits":["…la Rivière…"]}]})");
}

// A proposed row written and then read back must compare equal. The row the interface sends back
// therefore parses into the same SaisieEntree.
TEST(PropositionInventaire, UneLigneProposeeSeRelitTelleQuelle) {
  const SaisieEntree ligne{"P2", "personne", "m", {"Jean Martin", "J. Martin"}, {"Martin"}};
  // value() throws if the read failed, so a parse failure fails the test instead of comparing an
  // empty result.
  EXPECT_EQ(lire_json<SaisieEntree>(ecrire_json(ligne)).value(), ligne);
}

}  // namespace
}  // namespace pseudonymisation::inventaire
