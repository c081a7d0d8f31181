/*
 * Exercises the pseudonym draw on correspondence tables: the per-entry seed formula, numbered
 * tokens in code mode, repeatable results, exclusion of entered and real names, a failure part-way
 * through, a family sharing one fake name, and the one-off draw for a mention outside the table.
 * Each test builds a TableCorrespondance, calls tirer_pseudonymes, then reads
 * entrees[i].pseudonyme back through texte_pseudonyme or std::get. The tests expect a draw that
 * fills a missing pseudonym to clear validee_le and validee_empreinte. A table with nothing left
 * to draw comes back unchanged.
 */
#include "correspondance/attribution.hpp"

#include <gtest/gtest.h>

#include "correspondance/lexiques.hpp"
#include "gazetteer/forme.hpp"
#include "gazetteer/phonetique.hpp"
#include "modele/graine.hpp"
#include "modele/pseudonymes.hpp"

#include "outils/entrees.hpp"

namespace pseudonymisation {
namespace {

using outils_test::entree;

// Fixed seed and four entries: three persons, one for each Genre value used here, and one
// organisation. The validation fields are filled so that tests can see whether a draw keeps them
// or drops them.
TableCorrespondance table_realiste() {
  TableCorrespondance table;
  table.graine = 0x1234ABCD5678EF01ULL;
  table.entrees = {entree("P1", Categorie::Personne, Genre::Feminin, {"Emma Bellanger"}),
                   entree("P2", Categorie::Personne, Genre::Masculin, {"Hugo Ré", "M. Ré"}),
                   entree("O1", Categorie::Organisation, Genre::Inconnu, {"Boulangerie Morel"}),
                   entree("P3", Categorie::Personne, Genre::Inconnu, {"Jean-Marc Léger"})};
  table.validee_le = "2024-05-01T10:00:00Z";
  table.validee_empreinte = "abc";
  return table;
}

// Dereferences the optional without a check, so callers pass only entries that already hold a
// pseudonym.
std::string pseudo(const EntreeCorrespondance& e) { return texte_pseudonyme(*e.pseudonyme); }

TEST(Attribution, GraineDeTirage) {
  // Pins the result when every input is zero or empty.
  EXPECT_EQ(graine_de_tirage(0, 0, ""), 0xCBF29CE484222325ULL);
  // The seed, the draw count times the odd constant, and the FNV-1a hash of the code are combined
  // by XOR. For seed 5, count 2 and code P1, the count term is twice the constant, taken modulo
  // 2^64.
  EXPECT_EQ(graine_de_tirage(5, 2, "P1"), 5 ^ (2 * 0x9E3779B97F4A7C15ULL) ^ fnv1a_64("P1"));
  // A count of 0xFFFFFFFF checks that the count is widened to 64 bits before the product. The
  // product then wraps modulo 2^64 rather than in a 32-bit type.
  EXPECT_EQ(graine_de_tirage(5, 0xFFFFFFFFu, "P1"),
            5 ^ (0xFFFFFFFFULL * 0x9E3779B97F4A7C15ULL) ^ fnv1a_64("P1"));
}

TEST(Attribution, ModeCodes) {
  TableCorrespondance table;
  table.mode = ModeTable::Codes;
  table.entrees = {entree("P1", Categorie::Personne, Genre::Inconnu, {"A"}),
                   entree("P2", Categorie::Personne, Genre::Inconnu, {"B"}),
                   entree("P3", Categorie::Personne, Genre::Inconnu, {"C"}),
                   entree("P4", Categorie::Personne, Genre::Inconnu, {"D"}),
                   entree("O1", Categorie::Organisation, Genre::Inconnu, {"E"}),
                   entree("P5", Categorie::Personne, Genre::Inconnu, {"F"})};
  table.entrees[0].pseudonyme = PseudoJeton{"[PERSONNE_1]"};
  table.entrees[1].pseudonyme = PseudoJeton{"[PERSONNE_3]"};
  table.entrees[5].pseudonyme = PseudoJeton{"[PERSONNE_9"};  // not a token: does not count
  table.validee_le = "hier";
  ASSERT_TRUE(tirer_pseudonymes(table));
  // Existing tokens 1 and 3 leave a gap at 2. New persons continue from the highest number, giving
  // 4 and 5, and the gap is not filled.
  EXPECT_EQ(pseudo(table.entrees[2]), "[PERSONNE_4]");
  EXPECT_EQ(pseudo(table.entrees[3]), "[PERSONNE_5]");
  // Organisations are numbered apart from persons, so the first one gets 1 even though persons
  // already reach 5.
  EXPECT_EQ(pseudo(table.entrees[4]), "[ORGANISATION_1]");
  // An entry that already holds a pseudonym keeps it as it stands, even a malformed one.
  EXPECT_EQ(pseudo(table.entrees[5]), "[PERSONNE_9");
  EXPECT_FALSE(table.validee_le);
  EXPECT_EQ(jeton_de_code(Categorie::Organisation, 12), "[ORGANISATION_12]");
}

TEST(Attribution, TableDejaTireeGardeSaValidation) {
  for (ModeTable mode : {ModeTable::Realistes, ModeTable::Codes}) {
    TableCorrespondance table = table_realiste();
    table.mode = mode;
    // Every entry holds a token, even in realistic mode, so nothing is left to draw.
    for (EntreeCorrespondance& e : table.entrees) e.pseudonyme = PseudoJeton{"[X_1]"};
    TableCorrespondance avant = table;
    ASSERT_TRUE(tirer_pseudonymes(table));
    // With nothing drawn, the table compares equal to its copy, validation fields included.
    EXPECT_EQ(table, avant);
    // Removing one pseudonym forces a draw, and that draw voids the earlier validation.
    table.entrees[2].pseudonyme.reset();
    ASSERT_TRUE(tirer_pseudonymes(table));
    EXPECT_FALSE(table.validee_le);
    EXPECT_FALSE(table.validee_empreinte);
  }
}

TEST(Attribution, MemeTableMemesPseudonymes) {
  TableCorrespondance a = table_realiste();
  TableCorrespondance b = table_realiste();
  ASSERT_TRUE(tirer_pseudonymes(a));
  ASSERT_TRUE(tirer_pseudonymes(b));
  // Equal tables give equal results.
  EXPECT_EQ(a, b);
  for (const EntreeCorrespondance& e : a.entrees) ASSERT_TRUE(e.pseudonyme) << e.code;
  EXPECT_TRUE(std::holds_alternative<PseudoOrganisation>(*a.entrees[2].pseudonyme));

  // Another draw count changes that entry's seed only: the entries drawn
  // before it keep their names.
  TableCorrespondance c = table_realiste();
  c.entrees[2].tirages = 1;
  ASSERT_TRUE(tirer_pseudonymes(c));
  EXPECT_EQ(c.entrees[0].pseudonyme, a.entrees[0].pseudonyme);
  EXPECT_EQ(c.entrees[1].pseudonyme, a.entrees[1].pseudonyme);
  EXPECT_NE(c.entrees[2].pseudonyme, a.entrees[2].pseudonyme);

  TableCorrespondance d = table_realiste();
  // Flipping the lowest bit of the table seed changes every draw seed through the XOR, and at
  // least one pseudonym differs.
  d.graine ^= 1;
  ASSERT_TRUE(tirer_pseudonymes(d));
  EXPECT_NE(d.entrees, a.entrees);
}

TEST(Attribution, PseudonymeSaisiJamaisRetire) {
  TableCorrespondance table;
  table.graine = 42;
  // Thirty feminine persons with no real forms. Only the entered pseudonym and the names drawn so
  // far constrain the draw, which makes the exclusion of the entered name visible.
  for (int i = 0; i < 30; ++i) {
    table.entrees.push_back(entree("P" + std::to_string(i), Categorie::Personne, Genre::Feminin, {}));
  }
  table.entrees[0].pseudonyme = PseudoPersonne{"Adèle", "Ravenel"};
  ASSERT_TRUE(tirer_pseudonymes(table));
  for (std::size_t i = 1; i < table.entrees.size(); ++i) {
    const auto& p = std::get<PseudoPersonne>(*table.entrees[i].pseudonyme);
    // No drawn family name may even sound like the entered one. This is compared by phonetic key,
    // not by spelling.
    EXPECT_NE(cle_phonetique(normaliser_forme(p.nom)), cle_phonetique("ravenel")) << p.nom;
    EXPECT_NE(normaliser_forme(texte_pseudonyme(p)), "adele ravenel");
    // Pairwise check against the earlier drawn entries: no two of the 29 drawn names are equal.
    for (std::size_t j = 1; j < i; ++j) EXPECT_NE(pseudo(table.entrees[i]), pseudo(table.entrees[j]));
  }
}

TEST(Attribution, MemeCodeDeuxNomsDifferents) {
  TableCorrespondance table;
  // Both entries share the seed, the draw count and the code, so by the formula above they get the
  // same draw seed. Only the exclusion of names already given can keep their results apart.
  table.entrees = {entree("P1", Categorie::Personne, Genre::Feminin, {"Anne"}),
                   entree("P1", Categorie::Personne, Genre::Feminin, {"Anne"})};
  ASSERT_TRUE(tirer_pseudonymes(table));
  EXPECT_NE(pseudo(table.entrees[0]), pseudo(table.entrees[1]));
}

TEST(Attribution, EchecDuTroisiemeTirage) {
  TableCorrespondance table = table_realiste();
  // The third entry to draw is a woman whose real forms are every feminine
  // first name: none is left for her, in either pass.
  std::vector<std::string> formes;
  // Collects every feminine first name of the draw lexicon as a real form of P8.
  for (const EntreeLexique& prenom : lexiques_de_tirage().prenoms_feminins) formes.push_back(prenom.forme);
  // The order is P2, O1, P8, P3, so P8 is the third entry to draw.
  table.entrees = {table.entrees[1], table.entrees[2],
                   entree("P8", Categorie::Personne, Genre::Feminin, formes), table.entrees[3]};
  const auto resultat = tirer_pseudonymes(table);
  ASSERT_FALSE(resultat);
  EXPECT_EQ(resultat.error().variante(), VarianteErreur::TirageImpossible);
  // The error text carries the code of the entry that could not be served.
  EXPECT_EQ(resultat.error().texte(), "P8");
  // Entries drawn before the failure keep their pseudonyms. The failing entry and every entry
  // after it stay empty.
  EXPECT_TRUE(table.entrees[0].pseudonyme);
  EXPECT_TRUE(table.entrees[1].pseudonyme);
  EXPECT_FALSE(table.entrees[2].pseudonyme);
  EXPECT_FALSE(table.entrees[3].pseudonyme);
  // Validation is dropped even though the draw failed.
  EXPECT_FALSE(table.validee_le);
  EXPECT_FALSE(table.validee_empreinte);

  // The names already drawn are those an unhindered run gives them.
  TableCorrespondance seule = table_realiste();
  seule.entrees = {seule.entrees[1], seule.entrees[2], seule.entrees[3]};
  // P8's forms are given as contested forms, so the set of forbidden forms matches the failing run
  // while P8 itself is absent.
  for (const std::string& forme : formes) seule.formes_contestees.push_back({forme, {"P8"}});
  ASSERT_TRUE(tirer_pseudonymes(seule));
  // Equal results show that the failed run drew its first two entries exactly as a run without the
  // failing entry does.
  EXPECT_EQ(table.entrees[0].pseudonyme, seule.entrees[0].pseudonyme);
  EXPECT_EQ(table.entrees[1].pseudonyme, seule.entrees[1].pseudonyme);
}

TEST(Attribution, FamillePartageUnFauxNom) {
  TableCorrespondance table;
  table.graine = 7;
  // Three Verchère persons, one with a particle and an initial-only form, plus an unrelated Morel.
  table.entrees = {entree("P1", Categorie::Personne, Genre::Masculin, {"Jean Verchère"}),
                   entree("P2", Categorie::Personne, Genre::Feminin, {"Marie Verchère"}),
                   entree("P3", Categorie::Personne, Genre::Inconnu, {"Louis de La Verchère", "L. Verchère"}),
                   entree("P4", Categorie::Personne, Genre::Feminin, {"Anne Morel"})};
  ASSERT_TRUE(tirer_pseudonymes(table));
  const auto nom = [&](std::size_t i) { return std::get<PseudoPersonne>(*table.entrees[i].pseudonyme).nom; };
  // All three share one fake family name, the particle form included.
  EXPECT_EQ(nom(0), nom(1));
  EXPECT_EQ(nom(0), nom(2));
  // Different fake first names keep their full pseudonyms apart.
  EXPECT_NE(pseudo(table.entrees[0]), pseudo(table.entrees[1]));
}

TEST(Attribution, MentionInconnue) {
  const IndexScan index = construire_index_scan({});
  Interdits interdits;
  ajouter_forme_interdite(interdits, "Sophie Durand");
  const Interdits avant = interdits;
  // Seed 99 and the mention text drive the draw. Repeating the call with the same arguments must
  // give the same pseudonym.
  const auto a = tirer_pseudonyme_inconnu(99, index, interdits, "Isabelle Martin", Categorie::Personne, 0);
  const auto b = tirer_pseudonyme_inconnu(99, index, interdits, "Isabelle Martin", Categorie::Personne, 0);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, *b);
  // interdits is only read: its forms and its phonetic keys are the same after two draws.
  EXPECT_EQ(interdits.formes, avant.formes);
  EXPECT_EQ(interdits.cles, avant.cles);
  const auto& p = std::get<PseudoPersonne>(*a);
  // Isabelle starts with a vowel and Martin with a consonant. The fake parts keep those initial
  // classes.
  EXPECT_EQ(initiale_de(normaliser_forme(p.prenom)), Initiale::Voyelle);
  EXPECT_EQ(initiale_de(normaliser_forme(p.nom)), Initiale::Consonne);
  // No fake part may sound like a word of the mention or of the forbidden form.
  for (const char* mot : {"isabelle", "martin", "sophie", "durand"}) {
    EXPECT_NE(cle_phonetique(normaliser_forme(p.prenom)), cle_phonetique(mot));
    EXPECT_NE(cle_phonetique(normaliser_forme(p.nom)), cle_phonetique(mot));
  }
  const auto o = tirer_pseudonyme_inconnu(99, index, interdits, "Orange", Categorie::Organisation, 3);
  ASSERT_TRUE(o);
  EXPECT_TRUE(std::holds_alternative<PseudoOrganisation>(*o));

  Interdits bloque;
  // Blocking the phonetic keys of both first name lexicons leaves no first name to draw.
  for (const EntreeLexique& prenom : lexiques_de_tirage().prenoms_feminins) bloque.cles.insert(prenom.cle);
  for (const EntreeLexique& prenom : lexiques_de_tirage().prenoms_masculins) bloque.cles.insert(prenom.cle);
  const auto echoue = tirer_pseudonyme_inconnu(99, index, bloque, "Jean", Categorie::Personne, 0);
  ASSERT_FALSE(echoue);
  // The failure names the entry INC because the mention has no table code.
  EXPECT_EQ(echoue.error().message(),
            "tirage de pseudonyme impossible pour l'entrée INC (lexiques épuisés sous contraintes)");
}

}  // namespace
}  // namespace pseudonymisation
