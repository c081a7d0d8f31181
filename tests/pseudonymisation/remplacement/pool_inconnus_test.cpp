#include "remplacement/pool_inconnus.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outils/entrees.hpp"
#include "regex_fr/fiction.hpp"
#include "regex_fr/motifs.hpp"

namespace pseudonymisation {
namespace {

// Builds a table with seed 42 and one person whose pseudonym is already given, so that both modes
// start from the same entries and differ only in mode.
TableCorrespondance table_de(ModeTable mode) {
  TableCorrespondance t;
  t.graine = 42;
  t.mode = mode;
  t.entrees = {outils_test::personne("P1", {"Jean Dupont"}, PseudoPersonne{"Paul", "Morel"})};
  return t;
}

// On failure, the error message is attached to a non-fatal expectation and an empty string is
// returned, so the caller's comparison also fails instead of dereferencing an error result.
std::string substitut(PoolInconnus& pool, const IndexScan& index, CollisionsMotifs& collisions,
                      std::string_view code, std::string_view surface) {
  auto s = substitut_de_motif(code, surface, pool, index, collisions);
  EXPECT_TRUE(s) << surface << " : " << s.error().message();
  return s ? *s : std::string();
}

TEST(SubstitutDeMotif, ModeCodesUneEtiquetteParValeurNumeroteeParEtiquette) {
  const TableCorrespondance t = table_de(ModeTable::Codes);
  const IndexScan index = construire_index_scan(t);
  PoolInconnus pool = preparer_pool_inconnus(t);
  CollisionsMotifs collisions;
  struct Cas {
    const char* code;
    const char* surface;
    const char* attendu;
  };
  // The cases share one pool and run in order, so numbering follows first appearance. The second
  // distinct phone becomes _2 and the third distinct IBAN _3. The lower-case hyphenated IBAN maps
  // back to _1, and the unknown kind "xyz" takes the next e-mail number, _2.
  const Cas cas[] = {
      {"iban", "FR76 3000 6000 0112 3456 7890 189", "[IBAN_1]"},
      // One national form, one label.
      {"tel", "06 12 34 56 78", "[TELEPHONE_1]"},
      {"tel", "+33 6 12 34 56 78", "[TELEPHONE_1]"},
      {"tel", "01 23 45 67 89", "[TELEPHONE_2]"},
      {"iban", "fr76-3000-6000-0112-3456-7890-189", "[IBAN_1]"},
      {"iban", "FR14 2004 1010 0505 0001 3M02 606", "[IBAN_2]"},
      {"iban", "FR76 1020 7000 2604 0260 4414 062", "[IBAN_3]"},
      {"mail", "Jean.Dupont@Exemple.FR", "[COURRIEL_1]"},
      {"mail", "jean.dupont@exemple.fr", "[COURRIEL_1]"},
      // An unknown kind is an e-mail address.
      {"xyz", "autre@exemple.fr", "[COURRIEL_2]"},
      {"site", "www.exemple.fr", "[SITE_1]"},
      {"site", "EXEMPLE.fr", "[SITE_1]"},
      // SIRET and SIREN are numbered apart.
      {"siren", "732 829 320", "[SIREN_1]"},
      {"siret", "732 829 320 00074", "[SIRET_1]"},
      {"siren", "732829320", "[SIREN_1]"},
      {"nir", "1 85 05 78 006 084 91", "[NIR_1]"},
      {"nir", "185057800608491", "[NIR_1]"},
  };
  // The surface is streamed after each failure so the failing case can be identified.
  for (const Cas& c : cas)
    EXPECT_EQ(substitut(pool, index, collisions, c.code, c.surface), c.attendu) << c.surface;
  // No telephone collision is recorded in label mode, even though one number appeared in two
  // spellings.
  EXPECT_TRUE(collisions.telephones.empty());
}

TEST(SubstitutDeMotif, ModeRealistesValeursFictivesDeMemeForme) {
  const TableCorrespondance t = table_de(ModeTable::Realistes);
  const IndexScan index = construire_index_scan(t);
  PoolInconnus pool = preparer_pool_inconnus(t);
  CollisionsMotifs collisions;
  // One fictitious person per lower-cased address.
  const std::string courriel = substitut(pool, index, collisions, "mail", "Jean.Dupont@exemple.fr");
  // Case changes inside an address do not change its substitute. A different address must get a
  // different one.
  EXPECT_TRUE(est_substitut_fictif(courriel, TypeMotif::Courriel)) << courriel;
  EXPECT_EQ(substitut(pool, index, collisions, "mail", "jean.dupont@EXEMPLE.fr"), courriel);
  EXPECT_NE(substitut(pool, index, collisions, "mail", "alice@exemple.fr"), courriel);

  const std::string site = substitut(pool, index, collisions, "site", "www.exemple.fr");
  EXPECT_TRUE(site.starts_with("www.") && est_substitut_fictif(site, TypeMotif::Site)) << site;
  EXPECT_EQ(substitut(pool, index, collisions, "site", "exemple.fr"), site.substr(4));

  struct Cas {
    const char* code;
    const char* surface;
    TypeMotif type;
  };
  const Cas cas[] = {{"tel", "06 12 34 56 78", TypeMotif::Telephone},
                     {"iban", "FR76 3000 6000 0112 3456 7890 189", TypeMotif::Iban},
                     {"siren", "732 829 320", TypeMotif::Siren},
                     {"siret", "732 829 320 00074", TypeMotif::Siret},
                     {"nir", "1 85 05 78 006 084 91", TypeMotif::Nir}};
  for (const Cas& c : cas) {
    const std::string premier = substitut(pool, index, collisions, c.code, c.surface);
    // A substitute keeps the surface length: "06 12 34 56 78" has 14 characters, so its fictitious
    // replacement has 14 too.
    EXPECT_EQ(premier.size(), std::string_view(c.surface).size()) << premier;
    EXPECT_TRUE(est_substitut_fictif(premier, c.type)) << premier;
    // Never one substitute twice in a text, not even for one value said twice.
    EXPECT_NE(substitut(pool, index, collisions, c.code, c.surface), premier) << c.surface;
  }
  // A NIR cut short to "1 85 05 78" is refused: substitut_de_motif returns an error instead of a
  // substitute.
  EXPECT_FALSE(substitut_de_motif("nir", "1 85 05 78", pool, index, collisions));
}

// In label mode, unknown keys are numbered at first appearance, and a repeated key gets its
// earlier label back.
TEST(SubstitutInconnu, UneIdentiteParCleNumeroteeALaPremiereApparition) {
  const TableCorrespondance codes = table_de(ModeTable::Codes);
  const IndexScan index = construire_index_scan(codes);
  PoolInconnus pool = preparer_pool_inconnus(codes);
  const auto etiquette = [&](std::string_view cle) {
    return std::get<PseudoJeton>(*substitut_inconnu(pool, index, cle, Categorie::Personne)).etiquette;
  };
  EXPECT_EQ(etiquette("durand"), "[INCONNU_1]");
  EXPECT_EQ(etiquette("leroy"), "[INCONNU_2]");
  EXPECT_EQ(etiquette("durand"), "[INCONNU_1]");

  // This pool is drawn from the realistic table. The index built from the label table still
  // applies because both tables carry the same entries.
  const TableCorrespondance realistes = table_de(ModeTable::Realistes);
  PoolInconnus tire = preparer_pool_inconnus(realistes);
  // The number of forbidden pseudonyms is noted before any draw, so the two identities given out
  // below can be counted.
  const std::size_t interdits_de_la_table = tire.interdits.pseudonymes.size();
  const auto a = substitut_inconnu(tire, index, "durand", Categorie::Organisation);
  ASSERT_TRUE(a);
  EXPECT_TRUE(std::holds_alternative<PseudoOrganisation>(*a));
  // Asking again for the same key and category returns the identity already drawn, not a new one.
  EXPECT_EQ(*substitut_inconnu(tire, index, "durand", Categorie::Organisation), *a);
  const auto b = substitut_inconnu(tire, index, "leroy", Categorie::Organisation);
  ASSERT_TRUE(b);
  EXPECT_NE(*b, *a);
  // The identities given out are forbidden to later draws.
  EXPECT_EQ(tire.interdits.pseudonymes.size(), interdits_de_la_table + 2);
}

}  // namespace
}  // namespace pseudonymisation
