/*
 * Tests the folding helpers: LecteurPlie yields one lower-cased, accent-free character at a time
 * and skips separators, symbols and marks, and alphanumeriques_plies joins that stream into a
 * string. It also tests matching the words of a name against other names and collecting normalised
 * forms and first names from the entries' pseudonyms.
 */
#include <gtest/gtest.h>

#include "remplacement/entrees.hpp"
#include "remplacement/plis_alphanumeriques.hpp"

namespace pseudonymisation {
namespace {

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

TEST(Entrees, MotsDuNom) {
  const std::vector<std::string> autres = {"Jean de la Fontaine"};
  // Given 1 and "de la fontaine", the result is 2 with the other name folded to "jean de la
  // fontaine".
  EXPECT_EQ(mots_du_nom(autres, 1, "de la fontaine"),
            (std::pair<std::size_t, std::string>{2, "jean de la fontaine"}));
  const std::vector<std::string> egales = {"H.  Morinière"};
  // The dot, doubled space and accent go, giving "h moriniere" with a count of 2.
  EXPECT_EQ(mots_du_nom(egales, 2, "louis de la moriniere"),
            (std::pair<std::size_t, std::string>{2, "h moriniere"}));
  EXPECT_EQ(mots_du_nom({}, 0, ""), (std::pair<std::size_t, std::string>{0, ""}));
}

TEST(Entrees, PseudonymesDesEntrees) {
  std::vector<EntreeCorrespondance> entrees(4);
  entrees[0].pseudonyme = PseudoPersonne{"Adèle", "Ravenel"};
  entrees[1].pseudonyme = PseudoPersonne{"Côme", "Aubriot"};
  entrees[2].pseudonyme = PseudoOrganisation{"Lumeris", "Conseil"};
  std::unordered_set<std::string> formes;
  // Entry 3 has no pseudonym and adds no form; the forms are lower-cased and without accents.
  formes_normalisees_des_entrees(entrees, {0, 1, 3}, {1}, formes);
  EXPECT_EQ(formes, (std::unordered_set<std::string>{"come aubriot", "lumeris conseil"}));
  // First names follow the order of the index list; the organisation at index 2 and the index 7
  // past the end give nothing.
  EXPECT_EQ(prenoms_des_pseudonymes(entrees, {2, 1, 0, 7}, {}), (std::vector<std::string>{"Côme", "Adèle"}));
  // Index 0, listed in the second argument, is left out, leaving only "Côme".
  EXPECT_EQ(prenoms_des_pseudonymes(entrees, {0, 1}, {0}), std::vector<std::string>{"Côme"});
}

}  // namespace
}  // namespace pseudonymisation
