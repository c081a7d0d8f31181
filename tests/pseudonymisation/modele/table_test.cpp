/*
 * Tests the JSON form of the correspondence table. Writing gives one compact, byte-exact text with
 * a fixed key order and escaped control characters, leaves optional fields out when empty and
 * writes sets sorted. Reading accepts objects in any key order or positional arrays, drops unknown
 * keys and refuses bad input with a message ending in the field path. The remaining tests cover
 * the validation fingerprint, the display text of each pseudonym kind and the bracketed token
 * helpers.
 */
#include <gtest/gtest.h>

#include "modele/pseudonymes.hpp"
#include "modele/table_json.hpp"

namespace pseudonymisation {
namespace {

// Only the required fields are set, so the expected output shows which defaults are still written
// and which fields are left out.
TableCorrespondance table_minimale() {
  TableCorrespondance t;
  t.dossier = "dossier-local";
  t.graine = 42;
  t.entrees.push_back({.code = "P1", .formes_reelles = {"Claire Martin"}});
  return t;
}

TableCorrespondance table_complete() {
  TableCorrespondance t;
  t.dossier = "dossier-local";
  // The largest unsigned 64-bit seed checks that it is written and read back without a sign or a
  // loss of precision.
  t.graine = 18446744073709551615u;
  t.mode = ModeTable::Codes;
  t.decalage_dates_jours = -45;
  EntreeCorrespondance p{.code = "P1",
                         .categorie = Categorie::Personne,
                         .genre = Genre::Feminin,
                         .secteur = "santé",
                         .formes_reelles = {"Claire \"Martin\"\\\n\x01é/"},
                         .formes_douteuses = {"Mme Martin"},
                         .pseudonyme = PseudoPersonne{"Agathe", "Aubriot"},
                         .alias_de = "P0",
                         .tirages = 2};
  // An empty formes_reelles is still written as [], unlike the optional lists, which are left out
  // when empty.
  EntreeCorrespondance o{.code = "O1",
                         .categorie = Categorie::Organisation,
                         .formes_reelles = {},
                         .pseudonyme = PseudoOrganisation{"Alveor", "Conseil"}};
  EntreeCorrespondance j{.code = "P2", .formes_reelles = {"Paul"}, .pseudonyme = PseudoJeton{"[PERSONNE_1]"}};
  t.entrees = {p, o, j};
  t.formes_contestees = {{"Martin", {"P1", "P2"}}};
  t.derogations = {{"D001-S0003", "citation nécessaire"}};
  // In the set, "P10" sorts before "P2" by byte order, and the expected text keeps that order.
  t.substituts_saisis = {"P2", "P10"};
  t.validee_le = "2025-03-14T09:26:53.120+00:00";
  t.validee_empreinte = "ab";
  return t;
}

// Mode realistes, a shift of 0, genre inconnu and 0 draws are written even at their default
// values, while secteur, pseudonyme, alias_de and the table-level lists are left out.
TEST(TableJson, FormeCompacteMinimaleOctetPourOctet) {
  EXPECT_EQ(
      table_en_json(table_minimale()),
      R"({"version":1,"dossier":"dossier-local","graine":42,"mode":"realistes","decalage_dates_jours":0,)"
      R"("entrees":[{"code":"P1","categorie":"personne","genre":"inconnu","formes_reelles":["Claire Martin"],)"
      R"("tirages":0}]})");
}

TEST(TableJson, FormeCompacteCompleteEtAllerRetour) {
  const TableCorrespondance t = table_complete();
  const std::string texte = table_en_json(t);
  EXPECT_EQ(
      texte,
      R"({"version":1,"dossier":"dossier-local","graine":18446744073709551615,"mode":"codes",)"
      R"("decalage_dates_jours":-45,"entrees":[{"code":"P1","categorie":"personne","genre":"feminin",)"
      R"("secteur":"santé","formes_reelles":["Claire \"Martin\"\\\n\u0001é/"],"formes_douteuses":["Mme Martin"],)"
      R"("pseudonyme":{"Personne":{"prenom":"Agathe","nom":"Aubriot"}},"alias_de":"P0","tirages":2},)"
      R"({"code":"O1","categorie":"organisation","genre":"inconnu","formes_reelles":[],)"
      R"("pseudonyme":{"Organisation":{"racine":"Alveor","suffixe":"Conseil"}},"tirages":0},)"
      R"({"code":"P2","categorie":"personne","genre":"inconnu","formes_reelles":["Paul"],)"
      R"("pseudonyme":{"Jeton":{"etiquette":"[PERSONNE_1]"}},"tirages":0}],)"
      R"("formes_contestees":[{"forme":"Martin","codes":["P1","P2"]}],)"
      R"("derogations":[{"segment_id":"D001-S0003","motif":"citation nécessaire"}],)"
      R"("substituts_saisis":["P10","P2"],"validee_le":"2025-03-14T09:26:53.120+00:00","validee_empreinte":"ab"})");
  // After a round trip, the read table must equal the original, and writing it again must give
  // back the same bytes.
  auto relue = table_depuis_json(texte);
  ASSERT_TRUE(relue) << relue.error().texte();
  EXPECT_EQ(*relue, t);
  EXPECT_EQ(table_en_json(*relue), texte);
}

TEST(TableJson, LectureTolerante) {
  // The input has surrounding spaces, shuffled keys, nested and unknown keys, a mode given as a
  // single-key map, version 2 and a repeated set element, and all of these are accepted.
  auto t = table_depuis_json(
      R"( {"entrees":[{"code":"P1","formes_reelles":[],"categorie":"personne","futur":{"a":[1,2]}}],)"
      R"("decalage_dates_jours":0,"mode":{"codes":null},"graine":1,"dossier":"d","version":2,)"
      R"("substituts_saisis":["P2","P10","P2"],"validee_le":null,"cle_inconnue":[null]} )");
  ASSERT_TRUE(t) << t.error().texte();
  EXPECT_EQ(t->version, 2u);
  EXPECT_EQ(t->mode, ModeTable::Codes);
  EXPECT_EQ(t->entrees[0].genre, Genre::Inconnu);
  EXPECT_EQ(t->entrees[0].tirages, 0u);
  // A null validee_le reads as absent rather than failing.
  EXPECT_FALSE(t->validee_le);
  EXPECT_EQ(t->substituts_saisis, (std::set<std::string>{"P10", "P2"}));
  // Unknown keys are dropped on reading, so they are never written back.
  const std::string reecrite = table_en_json(*t);
  EXPECT_EQ(reecrite.find("futur"), std::string::npos);
  EXPECT_EQ(reecrite.find("cle_inconnue"), std::string::npos);
  EXPECT_NE(reecrite.find(R"("substituts_saisis":["P10","P2"])"), std::string::npos);

  // In the positional form, table fields follow the written order (version, dossier, graine, mode,
  // shift, entries), and each entry is itself an array of code, category, genre, secteur (here
  // null) and real forms.
  auto tableau = table_depuis_json(R"([1,"d",1,"realistes",0,[["P1","personne","masculin",null,["A B"]]]])");
  ASSERT_TRUE(tableau) << tableau.error().texte();
  EXPECT_EQ(tableau->entrees[0].genre, Genre::Masculin);
}

TEST(TableJson, Refus) {
  const std::string base = R"("dossier":"d","graine":1,"mode":"realistes","decalage_dates_jours":0)";
  struct Cas {
    std::string texte;
    std::string message;
  };
  // Each message ends with the path of the faulty field, such as entrees[0].pseudonyme.Jeton; both
  // -1 and 4294967296 fall outside u32 for the version.
  const std::vector<Cas> cas = {
      {"{\"version\":1," + base + R"(,"entrees":[],"version":1})", "duplicate field `version`"},
      {"{\"version\":1," + base + "}", "missing field `entrees`"},
      {"{\"version\":1," + base + R"(,"entrees":null})",
       "invalid type: null, expected a sequence at entrees"},
      {"{\"version\":1," + base + R"(,"entrees":[],"derogations":null})",
       "invalid type: null, expected a sequence at derogations"},
      {"{\"version\":-1," + base + R"(,"entrees":[]})",
       "invalid value: integer `-1`, expected u32 at version"},
      {"{\"version\":4294967296," + base + R"(,"entrees":[]})",
       "invalid value: integer `4294967296`, expected u32 at version"},
      {"{\"version\":1," + base +
           R"(,"entrees":[{"code":"P1","categorie":"personne","formes_reelles":[],"pseudonyme":"Jeton"}]})",
       "invalid type: unit variant, expected struct variant at entrees[0].pseudonyme"},
      {"{\"version\":1," + base +
           R"(,"entrees":[{"code":"P1","categorie":"personne","formes_reelles":[],"pseudonyme":{"Jeton":{}}}]})",
       "missing field `etiquette` at entrees[0].pseudonyme.Jeton"},
      {"{\"version\":1," + base +
           R"(,"entrees":[{"code":"P1","categorie":"personne","formes_reelles":[],)"
           R"("pseudonyme":{"Jeton":{"etiquette":"x"},"Personne":{"prenom":"a","nom":"b"}}}]})",
       "invalid value: map, expected map with a single key at entrees[0].pseudonyme"},
      {"{\"version\":1," + base + R"(,"entrees":[{"code":"P1","categorie":"Personne","formes_reelles":[]}]})",
       "unknown variant `Personne`, expected `personne` or `organisation` at entrees[0].categorie"},
      {"{\"version\":1," + base + R"(,"entrees":[]} {})", ""},
  };
  for (const auto& c : cas) {
    auto r = table_depuis_json(c.texte);
    ASSERT_FALSE(r) << c.texte;
    // An empty message marks the case of trailing content after the table, where only the refusal
    // is checked.
    if (!c.message.empty()) {
      EXPECT_EQ(r.error(), ErreurPseudonymisation(VarianteErreur::DonneeInvalide, c.message)) << c.texte;
    }
  }
}

// The fingerprint is 64 characters long; the validation date and fingerprint are not part of it,
// so clearing them leaves the value unchanged.
TEST(EmpreinteDeValidation, IgnoreLaValidationEtSuitToutLeReste) {
  TableCorrespondance t = table_complete();
  const std::string empreinte = empreinte_de_validation(t);
  EXPECT_EQ(empreinte.size(), 64u);
  oublier_validation(t);
  EXPECT_FALSE(t.validee_le);
  EXPECT_FALSE(t.validee_empreinte);
  EXPECT_EQ(empreinte_de_validation(t), empreinte);

  // Adding a derogation, swapping two entries or changing one entry's draw count each alter the
  // fingerprint, so entry order counts.
  TableCorrespondance derogation = t;
  derogation.derogations.push_back({"D002-S0001", "x"});
  TableCorrespondance permutee = t;
  std::swap(permutee.entrees[0], permutee.entrees[1]);
  TableCorrespondance retiree = t;
  retiree.entrees[2].tirages += 1;
  for (const auto* autre : {&derogation, &permutee, &retiree}) {
    EXPECT_NE(empreinte_de_validation(*autre), empreinte);
  }
}

// For a person, each part is trimmed (including no-break spaces and tabs), empty parts are dropped
// and the rest are joined by one space; a token's label is kept verbatim.
TEST(TextePseudonyme, PartiesRogneesEtJetonIntact) {
  EXPECT_EQ(texte_pseudonyme(PseudoPersonne{"Agathe", "Aubriot"}), "Agathe Aubriot");
  EXPECT_EQ(texte_pseudonyme(PseudoPersonne{"", "Aubriot"}), "Aubriot");
  EXPECT_EQ(texte_pseudonyme(PseudoPersonne{" \u00A0 ", " Aubriot\t"}), "Aubriot");
  EXPECT_EQ(texte_pseudonyme(PseudoPersonne{"", " "}), "");
  EXPECT_EQ(texte_pseudonyme(PseudoOrganisation{"Alveor", "Conseil"}), "Alveor Conseil");
  EXPECT_EQ(texte_pseudonyme(PseudoJeton{"[PERSONNE_1] "}), "[PERSONNE_1] ");
}

TEST(Jetons, NumeroEnTeteDuTexte) {
  // Leading zeros are allowed and text after the closing bracket is ignored; the prefix must match
  // case-sensitively at the very start, and a value one past the 64-bit maximum is refused rather
  // than wrapped.
  EXPECT_EQ(numero_de_jeton("PERSONNE", "[PERSONNE_3]"), 3u);
  EXPECT_EQ(numero_de_jeton("PERSONNE", "[PERSONNE_012]"), 12u);
  EXPECT_EQ(numero_de_jeton("PERSONNE", "[PERSONNE_3] de plus"), 3u);
  EXPECT_EQ(numero_de_jeton("P", "[P_18446744073709551615]"), 18446744073709551615u);
  for (const char* sans : {"[PERSONNE_]", "[PERSONNE_3", "[PERSONNE_3a]", "[personne_3]", "[ORGANISATION_3]",
                           " [PERSONNE_3]", "[PERSONNE_18446744073709551616]"}) {
    EXPECT_FALSE(numero_de_jeton("PERSONNE", sans)) << sans;
  }
}

TEST(Jetons, PremierJetonDuTexte) {
  // The search returns the first token found; in "[[AB_7]" the first bracket cannot start a token,
  // so the match begins at the second.
  EXPECT_EQ(chercher_jeton("voir [PERSONNE_12] et [ORGANISATION_1]"), "[PERSONNE_12]");
  EXPECT_EQ(chercher_jeton("[[AB_7]"), "[AB_7]");
  // A token needs at least two uppercase ASCII letters, an underscore, at least one digit and a
  // closing bracket; an accented capital does not count.
  for (const char* sans : {"[A_1]", "[Ab_1]", "[AB_]", "[AB_1", "[ÉCOLE_1]", ""}) {
    EXPECT_FALSE(chercher_jeton(sans)) << sans;
  }
}

}  // namespace
}  // namespace pseudonymisation
