/*
 * Tests for re-drawing one entry's pseudonym (retirer_entree) and for storing a name typed by hand
 * (imposer_substitut) in a correspondence table. Helpers build one of two tables: one drawn by
 * tirer_pseudonymes from a fixed seed, or one with pseudonyms written out. Both are marked
 * validated, so each test can check that a successful change clears both validation fields.
 * Re-draws are checked for replayability from the same starting table, the per-entry draw counter,
 * family-name sharing and the token mode. Typed names are checked for how they split into parts
 * and for each refusal's sentence. Every failure must leave the table equal to a copy taken before
 * the call.
 */
#include "correspondance/retirage.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "correspondance/attribution.hpp"
#include "gazetteer/forme.hpp"
#include "modele/pseudonymes.hpp"

#include "modele/table_json.hpp"
#include "outils/entrees.hpp"

namespace pseudonymisation {
namespace {

using outils_test::personne;

// Builds the entry through the person helper and then overwrites only the category, so every other
// field it fills stays as the person helper set it.
EntreeCorrespondance organisation(std::string code, std::vector<std::string> formes,
                                  std::optional<Pseudonyme> pseudo = std::nullopt) {
  EntreeCorrespondance e = personne(std::move(code), std::move(formes), std::move(pseudo));
  e.categorie = Categorie::Organisation;
  return e;
}

// Both validation fields are filled, so that tests can assert that a successful change empties
// each of them.
void valider(TableCorrespondance& t) {
  t.validee_le = "2026-01-01T00:00:00Z";
  t.validee_empreinte = empreinte_de_validation(t);
}

// Uses at(), so a bad index throws instead of reading past the end; the entry must already hold a
// pseudonym, since it is dereferenced without a check.
std::string texte_de(const TableCorrespondance& t, std::size_t i) {
  return texte_pseudonyme(*t.entrees.at(i).pseudonyme);
}

// Drawn through the ordinary draw, then validated.
TableCorrespondance table_tiree() {
  TableCorrespondance t;
  t.graine = 0x5EED5EED12345678ULL;
  t.entrees = {personne("P1", {"Claire Martin"}), personne("P2", {"Paul Durand"}),
               organisation("O1", {"Boulangerie Morel"})};
  // EXPECT_TRUE rather than ASSERT_TRUE, because this helper returns a value: a failed draw is
  // recorded and the table is still returned.
  EXPECT_TRUE(tirer_pseudonymes(t));
  valider(t);
  return t;
}

// Pseudonyms written by hand, so that the checks of a typed name meet known values.
TableCorrespondance table_ecrite() {
  TableCorrespondance t;
  t.entrees = {personne("P1", {"Anne Dupont"}, PseudoPersonne{"Agathe", "Aubriot"}),
               personne("P2", {"Dupont"}, PseudoPersonne{"Louis", "Ravenel"}),
               personne("P3", {"Agathe Lenoir"}, PseudoPersonne{"Iris", "Sarzeau"}),
               organisation("O1", {"Boulangerie Morel"}, PseudoOrganisation{"Vivier", "Conseil"}),
               organisation("O2", {"Lune"}, PseudoOrganisation{"Carmin", "Services"})};
  // The spelling is contested between O1 and O2; the refusal case "Maison  blanche" depends on it
  // being treated like a real form.
  t.formes_contestees = {{"Maison Blanche", {"O1", "O2"}}};
  valider(t);
  return t;
}

TEST(RetirerEntree, DeuxGrainesSuccessivesEtRejouables) {
  TableCorrespondance t = table_tiree();
  // The untouched copy serves twice: to replay the first re-draw, and to show that the other
  // entries keep their names.
  const TableCorrespondance avant = t;
  const std::string premier_nom = texte_de(t, 0);

  ASSERT_TRUE(retirer_entree(t, "P1"));
  // The counter counts re-draws of this entry, starting from the drawn table's value.
  EXPECT_EQ(t.entrees[0].tirages, 1u);
  EXPECT_FALSE(t.validee_le);
  EXPECT_FALSE(t.validee_empreinte);
  const std::string apres_un = texte_de(t, 0);
  EXPECT_NE(apres_un, premier_nom);
  EXPECT_EQ(texte_de(t, 1), texte_de(avant, 1));  // the others keep theirs

  ASSERT_TRUE(retirer_entree(t, "P1"));
  EXPECT_EQ(t.entrees[0].tirages, 2u);
  EXPECT_NE(texte_de(t, 0), apres_un);

  // Replaying from the copy must give the same name as the first re-draw, so the result depends
  // only on the table's state and not on earlier calls.
  TableCorrespondance rejouee = avant;
  ASSERT_TRUE(retirer_entree(rejouee, "P1"));
  EXPECT_EQ(texte_de(rejouee, 0), apres_un);

  // The new name is as sound as a first draw: not a real spelling, not another's.
  for (const TableCorrespondance* table : {&t, &rejouee}) {
    const std::string n = normaliser_forme(texte_de(*table, 0));
    EXPECT_NE(n, "claire martin");
    EXPECT_NE(n, normaliser_forme(texte_de(*table, 1)));
  }
}

TEST(RetirerEntree, CodeInconnuNeChangeRien) {
  TableCorrespondance t = table_tiree();
  const TableCorrespondance avant = t;
  // An unknown code fails with TirageImpossible, and the whole table is compared with its copy to
  // show nothing was touched.
  const auto r = retirer_entree(t, "P9");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().variante(), VarianteErreur::TirageImpossible);
  EXPECT_EQ(r.error().texte(), "entrée inconnue : P9");
  EXPECT_EQ(t, avant);
}

TEST(RetirerEntree, ModeCodesGardeLeJeton) {
  TableCorrespondance t;
  t.mode = ModeTable::Codes;
  t.entrees = {personne("P1", {"Claire Martin"}, PseudoJeton{"[PERSONNE_1]"}),
               personne("P2", {"Paul Durand"}, PseudoJeton{"[PERSONNE_2]"}),
               personne("P3", {"Jean Morel"}, PseudoPersonne{"Iris", "Sarzeau"})};
  // P2 starts marked as typed, to check that a re-draw removes the mark even when the token itself
  // is kept.
  t.substituts_saisis = {"P2"};
  valider(t);
  ASSERT_TRUE(retirer_entree(t, "P2"));
  EXPECT_EQ(t.entrees[1].pseudonyme, Pseudonyme(PseudoJeton{"[PERSONNE_2]"}));
  EXPECT_EQ(t.entrees[1].tirages, 1u);
  EXPECT_TRUE(t.substituts_saisis.empty());
  EXPECT_FALSE(t.validee_le);

  // What is not a token gets the next token of its category.
  ASSERT_TRUE(retirer_entree(t, "P3"));
  // Tokens 1 and 2 are already held, so P3, which held a person pseudonym, gets number 3.
  EXPECT_EQ(t.entrees[2].pseudonyme, Pseudonyme(PseudoJeton{"[PERSONNE_3]"}));
}

TEST(RetirerEntree, CompteurAuMaximumNeDebordePas) {
  TableCorrespondance t = table_tiree();
  // At the counter's maximum the re-draw still succeeds, and the counter stays at the maximum
  // instead of wrapping to zero.
  t.entrees[1].tirages = std::numeric_limits<std::uint32_t>::max();
  ASSERT_TRUE(retirer_entree(t, "P2"));
  EXPECT_EQ(t.entrees[1].tirages, std::numeric_limits<std::uint32_t>::max());
  EXPECT_TRUE(t.entrees[1].pseudonyme);
}

TEST(RetirerEntree, FamilleRetrouveSonNomEtLaMarqueSaisieTombe) {
  TableCorrespondance t;
  // With seed 77 the two Duponts share a fake family name, which the assertion below relies on.
  t.graine = 77;
  t.entrees = {personne("P1", {"Anne Dupont"}), personne("P2", {"Marie Dupont"}),
               personne("P3", {"Paul Durand"})};
  ASSERT_TRUE(tirer_pseudonymes(t));
  const auto nom = [&](std::size_t i) { return std::get<PseudoPersonne>(*t.entrees[i].pseudonyme).nom; };
  ASSERT_EQ(nom(0), nom(1));
  const std::string prenom_avant = std::get<PseudoPersonne>(*t.entrees[1].pseudonyme).prenom;

  ASSERT_TRUE(retirer_entree(t, "P2"));
  EXPECT_EQ(nom(0), nom(1));  // the family step gives the family name back
  EXPECT_NE(std::get<PseudoPersonne>(*t.entrees[1].pseudonyme).prenom, prenom_avant);

  // A typed name stays out of the family step until it is re-drawn.
  ASSERT_TRUE(imposer_substitut(t, "P2", "Côme Sarzeau"));
  EXPECT_EQ(t.substituts_saisis, (std::set<std::string>{"P2"}));
  ASSERT_TRUE(retirer_entree(t, "P2"));
  EXPECT_TRUE(t.substituts_saisis.empty());
  EXPECT_EQ(nom(0), nom(1));
}

TEST(ImposerSubstitut, FormesDuNomSaisi) {
  struct Cas {
    const char* code;
    const char* saisi;
    Pseudonyme attendu;
  };
  // Runs of whitespace, including a no-break space and a tab, collapse into one space. One word
  // alone replaces only the family name or the suffix. P1 keeps its first name and O1 its suffix,
  // but P2 and O2, whose only real form is a single word, get an empty first name or suffix. For
  // an organisation the last word becomes the suffix, and everything before it becomes the root.
  const Cas cas[] = {
      {"P1", "Anne  Martin", PseudoPersonne{"Anne", "Martin"}},
      {"P1", "Martin", PseudoPersonne{"Agathe", "Martin"}},  // two real words: the first name stays
      {"P2", "Martin", PseudoPersonne{"", "Martin"}},        // known only as Dupont
      {"P1", "\u00a0Jean\tPaul  Martin\n", PseudoPersonne{"Jean Paul", "Martin"}},
      {"O1", "de la Tour Vivier", PseudoOrganisation{"de la Tour", "Vivier"}},
      {"O1", "Carrel", PseudoOrganisation{"Carrel", "Conseil"}},
      {"O2", "Carrel", PseudoOrganisation{"Carrel", ""}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.saisi);
    // Each case starts from a fresh table, so one case's typed name cannot affect the next.
    TableCorrespondance t = table_ecrite();
    ASSERT_TRUE(imposer_substitut(t, c.code, c.saisi));
    const auto& entree = *std::find_if(t.entrees.begin(), t.entrees.end(),
                                       [&](const EntreeCorrespondance& e) { return e.code == c.code; });
    EXPECT_EQ(entree.pseudonyme, c.attendu);
    // A typed name is expected to leave the draw counter at zero and to mark only this entry as
    // typed.
    EXPECT_EQ(entree.tirages, 0u);
    EXPECT_EQ(t.substituts_saisis, (std::set<std::string>{c.code}));
    EXPECT_FALSE(t.validee_le);
    EXPECT_FALSE(t.validee_empreinte);
  }
  // With an empty first name, the pseudonym's text is the family name alone, with no leading
  // space.
  TableCorrespondance t = table_ecrite();
  ASSERT_TRUE(imposer_substitut(t, "P2", "Martin"));
  EXPECT_EQ(texte_de(t, 1), "Martin");
}

TEST(ImposerSubstitut, ModeCodesPrendLeTexteTelQuel) {
  TableCorrespondance t = table_ecrite();
  t.mode = ModeTable::Codes;
  // In code mode the text is trimmed and its inner spaces collapsed, then stored whole as a token.
  ASSERT_TRUE(imposer_substitut(t, "P1", "  Témoin   numéro  un "));
  EXPECT_EQ(t.entrees[0].pseudonyme, Pseudonyme(PseudoJeton{"Témoin numéro un"}));
}

TEST(ImposerSubstitut, ChaqueRefusDonneSaPhraseEtLaisseLaTableIntacte) {
  constexpr std::string_view vrai_nom =
      "ce faux nom est encore un vrai nom de la liste — les copies ne pourraient pas s'écrire";
  constexpr std::string_view famille =
      "ce nom de famille est déjà porté par une autre personne, qui n'est pas de la même famille";
  struct Cas {
    const char* code;
    const char* saisi;
    std::string_view phrase;
  };
  // An em space counts as blank. One letter left after trimming is too short. Real forms,
  // contested ones included, match regardless of case and spacing. A single word is first
  // completed with the kept first name before the checks, as with "Lenoir". Another entry's full
  // pseudonym is refused, and so is another family's fake family name, even one that only sounds
  // alike.
  const Cas cas[] = {
      {"P9", "Côme Sarzeau", "entrée inconnue : P9"},
      {"P1", " \t\u2003", "indiquez le faux nom à enregistrer"},
      {"P1", "", "indiquez le faux nom à enregistrer"},
      {"P1", " A ", "le faux nom doit avoir au moins deux lettres"},
      {"O1", "dupont", vrai_nom},
      {"P1", "ANNE DUPONT", vrai_nom},
      {"P2", "Maison  blanche", vrai_nom},  // a contested spelling
      {"P1", "Lenoir", vrai_nom},           // becomes Agathe Lenoir, P3's real name
      {"P1", "Louis Ravenel", "ce faux nom est déjà attribué à une autre carte"},
      {"O1", "carmin services", "ce faux nom est déjà attribué à une autre carte"},
      {"P1", "Côme Sarzeau", famille},  // P3's fake family name, another family
      {"P3", "Côme Ravenel", famille},  // P2's
      {"P1", "Côme Sarzo", famille},    // sounds like P3's
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.saisi);
    // Each refusal is tried with and without P1 already marked as typed, so the mark set must also
    // come back unchanged.
    for (const bool deja_saisi : {false, true}) {
      TableCorrespondance t = table_ecrite();
      if (deja_saisi) t.substituts_saisis = {"P1"};
      const TableCorrespondance avant = t;
      const auto r = imposer_substitut(t, c.code, c.saisi);
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().variante(), VarianteErreur::DecisionInvalide);
      EXPECT_EQ(r.error().texte(), c.phrase);
      EXPECT_EQ(t, avant);
    }
  }
}

// The two Dupont entries count as one family, so P2 may take P1's fake family name, which the
// refusal test above forbids between strangers.
TEST(ImposerSubstitut, MemeFamillePeutPartagerLeNom) {
  TableCorrespondance t;
  t.entrees = {personne("P1", {"Anne Dupont"}, PseudoPersonne{"Agathe", "Aubriot"}),
               personne("P2", {"Marie Dupont"}, PseudoPersonne{"Iris", "Sarzeau"})};
  ASSERT_TRUE(imposer_substitut(t, "P2", "Iris Aubriot"));
  EXPECT_EQ(t.entrees[1].pseudonyme, Pseudonyme(PseudoPersonne{"Iris", "Aubriot"}));
}

}  // namespace
}  // namespace pseudonymisation
