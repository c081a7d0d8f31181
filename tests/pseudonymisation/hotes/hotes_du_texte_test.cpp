/*
 * Tests that hotes_du_texte lists the hosts of a text, leaving out those whose name resolves to an
 * organisation of the correspondence table. A fixed table of three organisations and one person is
 * rebuilt for every call. The hotes helper reduces the result rows to their host strings.
 */
#include <gtest/gtest.h>

#include "gazetteer/gazetteer.hpp"
#include "gazetteer/recherche.hpp"
#include "hotes/sites_du_texte.hpp"

namespace pseudonymisation {
namespace {

// Only code, category and real forms are filled; every other field keeps its default.
EntreeCorrespondance entree(std::string code, Categorie categorie, std::vector<std::string> formes) {
  EntreeCorrespondance e;
  e.code = std::move(code);
  e.categorie = categorie;
  e.formes_reelles = std::move(formes);
  return e;
}

TableCorrespondance table() {
  TableCorrespondance t;
  t.entrees = {entree("O1", Categorie::Organisation, {"Altavia"}),
               entree("P1", Categorie::Personne, {"Martin"}),
               entree("O2", Categorie::Organisation, {"Leclairage"}),
               entree("O3", Categorie::Organisation, {"Vidal"})};
  return t;
}

std::vector<std::string> hotes(std::string_view texte) {
  std::vector<std::string> h;
  for (const LigneSite& ligne : hotes_du_texte(texte, table())) h.push_back(ligne.hote);
  return h;
}

TEST(HotesDuTexte, SansSite) { EXPECT_TRUE(hotes_du_texte("Rien ici.", table()).empty()); }

TEST(HotesDuTexte, SiteDUneOrganisationDeLaTable) {
  using H = std::vector<std::string>;
  // The name without its domain is the organisation, in any case.
  EXPECT_EQ(hotes("Voir www.Altavia.fr et ALTAVIA.COM."), H{});
  // A person's name does not leave a site out.
  EXPECT_EQ(hotes("Voir martin.fr."), H{"martin.fr"});
  // Left part of 6 characters or more is looked up too; of 5, not.
  EXPECT_EQ(hotes("Voir leclairage.exemple.fr."), H{});
  EXPECT_EQ(hotes("Voir vidal.exemple.fr."), H{"vidal.exemple.fr"});
  // The IP address is listed, while vidal.fr is left out because its bare name vidal is an
  // organisation.
  EXPECT_EQ(hotes("Voir 10.0.0.1 puis vidal.fr"), H{"10.0.0.1"});
}

TEST(HotesDuTexte, RessemblanceSeulementPhonetiqueListee) {
  // The gazetteer is built from the same entries, so this look-up sees what hotes_du_texte sees.
  const Gazetteer gazetteer =
      construire_gazetteer(entrees_gazetteer(table().entrees), ReglagesAppariement{}, {});
  const auto trouve = chercher_forme(gazetteer, "altavya");
  ASSERT_TRUE(trouve);
  EXPECT_EQ(trouve->code, "O1");
  EXPECT_GE(trouve->methode, MethodeAppariement::Phonetique);
  // Although altavya resolves to O1 by a phonetic or weaker method, its site is still listed.
  EXPECT_EQ(hotes("Voir altavya.fr."), std::vector<std::string>{"altavya.fr"});
}

TEST(EntreesGazetteer, CopieDesEntrees) {
  TableCorrespondance t = table();
  t.entrees[1].formes_douteuses = {"Martin"};
  const auto entrees = entrees_gazetteer(t.entrees);
  ASSERT_EQ(entrees.size(), 4u);
  EXPECT_EQ(entrees[1].code, "P1");
  EXPECT_EQ(entrees[1].formes_reelles, std::vector<std::string>{"Martin"});
  // The copy keeps entry order, code, both form lists and category.
  EXPECT_EQ(entrees[1].formes_douteuses, std::vector<std::string>{"Martin"});
  EXPECT_EQ(entrees[0].categorie, Categorie::Organisation);
}

}  // namespace
}  // namespace pseudonymisation
