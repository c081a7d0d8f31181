/*
 * Tests the surface-matching helpers used when replacing: taking off a lower-case elided article,
 * counting significant words, telling which part of a real name a surface names, and turning a
 * surface into the matching part of the entry's pseudonym. It also covers the host-name form a
 * fake name takes before a known domain. Each test compares results for literal surfaces.
 */
#include "remplacement/appariement_surface.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outils/entrees.hpp"

namespace pseudonymisation {
namespace {

// A prefix comes back only for a lower-case article ending in a straight or curly apostrophe and
// followed by at least one character. A capitalised article, a bare article and any surface
// without an apostrophe give "".
TEST(RetirerElision, ArticleEliditGardeTelQuelEtSeulementDevantUnNom) {
  const std::vector<std::pair<std::string, std::string>> cas = {
      {"l'Oréal", "l'"},
      {"d’Artagnan", "d’"},
      {"jusqu'à", "jusqu'"},
      {"qu’Alice", "qu’"},
      {"s'Il", "s'"},
      // A capital first letter: the article belongs to the name.
      {"L'Oréal", ""},
      {"D’Alice", ""},
      // Nothing after the article: it is the whole surface.
      {"d'", ""},
      {"jusqu'", ""},
      {"", ""},
      {"élan", ""},
      {"dupont", ""},
  };
  for (const auto& [surface, attendu] : cas) EXPECT_EQ(retirer_elision(surface), attendu) << surface;
}

TEST(AuPlusUnMotSignificatif, ParticulesEtMotsVidesNeComptentPas) {
  // "de" and "la" do not count, so only "fontaine" is significant; an empty text has none, and the
  // doubled space in "jean  dupont" still leaves two words.
  EXPECT_TRUE(au_plus_un_mot_significatif("de la fontaine"));
  EXPECT_FALSE(au_plus_un_mot_significatif("jean de la fontaine"));
  EXPECT_TRUE(au_plus_un_mot_significatif("de la"));
  EXPECT_TRUE(au_plus_un_mot_significatif(""));
  EXPECT_FALSE(au_plus_un_mot_significatif("jean  dupont"));
}

// "M. Dupond" is still the family name because it sounds like "Dupont". "Martin", which names no
// part of the entry, falls back to the whole name.
TEST(ApparierNomDeFamille, PrenomNomOuNomComplet) {
  const EntreeCorrespondance jean = outils_test::personne("P1", {"Dupont", "Jean Dupont"});
  const std::vector<std::pair<std::string, PartieNommee>> cas = {
      {"Dupont", PartieNommee::NomDeFamille}, {"M. Dupond", PartieNommee::NomDeFamille},  // same sound
      {"Jean", PartieNommee::Prenom},         {"Jean Dupont", PartieNommee::NomComplet},
      {"Martin", PartieNommee::NomComplet},
  };
  for (const auto& [surface, partie] : cas)
    EXPECT_EQ(apparier_nom_de_famille(jean, surface), partie) << surface;
  // A name of one significant word has no part of its own.
  const EntreeCorrespondance seul = outils_test::personne("P2", {"de la Fontaine"});
  EXPECT_EQ(apparier_nom_de_famille(seul, "Fontaine"), PartieNommee::NomComplet);
}

// The substitute follows the part named: family name gives "Morel", first name "Paul", both "Paul
// Morel". An elided article is put back as typed, even when that gives "d’Paul". An organisation
// surface equal to a real form, ignoring case and accents, gives the whole fake name, while
// "Groupe Oréal" gives only "Ravenel". A token pseudonym replaces any part whole.
TEST(ApparierSurface, PartieDuPseudonymeEtArticleElide) {
  const EntreeCorrespondance jean =
      outils_test::personne("P1", {"Jean Dupont"}, PseudoPersonne{"Paul", "Morel"});
  EntreeCorrespondance oreal =
      outils_test::personne("O1", {"L'Oréal", "Oréal Paris"}, PseudoOrganisation{"Ravenel", "Conseil"});
  oreal.categorie = Categorie::Organisation;
  const EntreeCorrespondance jeton =
      outils_test::personne("P2", {"Alice Martin"}, PseudoJeton{"[PERSONNE_2]"});
  struct Cas {
    const EntreeCorrespondance& entree;
    std::string surface;
    std::string attendu;
  };
  const Cas cas[] = {
      {jean, "Dupont", "Morel"},
      {jean, "Jean", "Paul"},
      {jean, "Jean Dupont", "Paul Morel"},
      {jean, "d’Jean", "d’Paul"},
      // A real form, capitals and accents aside: the whole fake name.
      {oreal, "ORÉAL PARIS", "Ravenel Conseil"},
      {oreal, "l'Oréal", "l'Ravenel Conseil"},
      {oreal, "Oréal", "Ravenel Conseil"},  // «L'Oréal» without its article
      {oreal, "Groupe Oréal", "Ravenel"},
      {jeton, "Alice", "[PERSONNE_2]"},
      // Never in host-name form, even before a top-level domain.
      {jean, "Dupont.fr", "Morel"},
  };
  for (const Cas& c : cas) {
    const auto substitut = apparier_surface(c.entree, c.surface);
    ASSERT_TRUE(substitut) << c.surface;
    EXPECT_EQ(*substitut, c.attendu) << c.surface;
  }
  // An entry with no pseudonym drawn gives an error, never an empty substitute.
  const auto manquant = apparier_surface(outils_test::personne("P7", {"Jean Dupont"}), "Jean");
  ASSERT_FALSE(manquant);
  EXPECT_EQ(manquant.error().message(),
            "entrée P7 sans pseudonyme : tirer les pseudonymes avant de remplacer");
}

// The arguments are the fake name, the matched surface and the text after it. Before ".fr",
// whether it follows or is inside the surface, the name is lower-cased, stripped of accents and
// joined; ". Ensuite" and ".frites" are not a domain, so the name is left as is.
TEST(SubstitutSiteDansTexte, FormeDHoteDevantUnDomaineConnu) {
  EXPECT_EQ(substitut_site_dans_texte("Ravenel Conseil", "dupont", ".fr/contact"), "ravenelconseil");
  EXPECT_EQ(substitut_site_dans_texte("Élan Vital", "dupont.fr", ""), "elanvital");
  EXPECT_EQ(substitut_site_dans_texte("Ravenel Conseil", "dupont", ". Ensuite"), "Ravenel Conseil");
  EXPECT_EQ(substitut_site_dans_texte("Ravenel Conseil", "dupont", ".frites"), "Ravenel Conseil");
}

}  // namespace
}  // namespace pseudonymisation
