// The records that travel with the commands: the arguments read strictly,
// with refusals that name the field and never quote the value, and the
// answers written compact with every key in order, null for what is absent.
#include <gtest/gtest.h>

#include "commandes/arguments.hpp"
#include "commandes/commandes_assistant.hpp"
#include "commandes/reponses.hpp"
#include "inventaire/proposition.hpp"
#include "json/json.hpp"

namespace pseudonymisation::commandes {
namespace {

using inventaire::SaisieEntree;

// Returns the refusal message, or "(lu)" when the text was wrongly accepted; the sentinel makes
// the calling EXPECT_EQ fail readably instead of calling error() on a value.
template <class T>
std::string refus(std::string_view texte) {
  // Reads with Citation::SansValeurs, so the messages expected below give only a type, a length, a
  // field name or a path such as formes[1], never the refused text.
  auto lu = lire_json<T>(texte, Citation::SansValeurs);
  EXPECT_FALSE(lu) << texte;
  return lu ? "(lu)" : lu.error().message;
}

// Checks that both the object form and the positional array form are accepted, and that optional
// fields take their defaults when left out.
TEST(ArgumentsDeCommande, LecturesAdmisesEtValeursParDefaut) {
  const SaisieEntree attendue{"P1", "personne", "f", {"Léa Dupont"}, {}};
  // The unknown key "vu" and its nested value are skipped, not refused. The missing
  // formes_douteuses becomes an empty list, so the value equals attendue with its empty fifth
  // member.
  EXPECT_EQ(lire_json<SaisieEntree>(R"({"code":"P1","categorie":"personne","genre":"f",)"
                                    R"("formes":["Léa Dupont"],"vu":{"x":[1]}})")
                .value(),
            attendue);
  // In the array form, four elements are enough: the fifth, formes_douteuses, may be left out.
  // When it is given, it fills formes_douteuses, as the next check shows.
  EXPECT_EQ(lire_json<SaisieEntree>(R"(["P1","personne","f",["Léa Dupont"]])").value(), attendue);
  EXPECT_EQ(
      lire_json<SaisieEntree>(R"(["P1","personne","f",["Léa Dupont"],["L. D."]])").value().formes_douteuses,
      std::vector<std::string>{"L. D."});

  // motif reads as nullopt in three ways: key absent, key set to null, or a positional null.
  const VerdictSaisi sans_motif{0, "bruit", std::nullopt};
  EXPECT_EQ(lire_json<VerdictSaisi>(R"({"index":0,"espece":"bruit"})").value(), sans_motif);
  EXPECT_EQ(lire_json<VerdictSaisi>(R"({"index":0,"espece":"bruit","motif":null})").value(), sans_motif);
  // The array form of VerdictSaisi must still carry the null third element; a two-element array is
  // refused in the next test.
  EXPECT_EQ(lire_json<VerdictSaisi>(R"([0,"bruit",null])").value(), sans_motif);
  // Object keys may come in any order. index takes the full u64 range: 18446744073709551615 is
  // 2^64 − 1 and is read without overflow.
  EXPECT_EQ(lire_json<VerdictSaisi>(R"({"espece":"fuite-assumee","index":18446744073709551615,"motif":"m"})")
                .value(),
            (VerdictSaisi{18446744073709551615u, "fuite-assumee", "m"}));

  // The object keys come in reverse order here. The positional form below lists hote first, then
  // garder.
  EXPECT_EQ(lire_json<DecisionHoteSaisie>(R"({"garder":true,"hote":"www.exemple.fr"})").value(),
            (DecisionHoteSaisie{"www.exemple.fr", true}));
  EXPECT_EQ(lire_json<DecisionHoteSaisie>(R"(["exemple.fr",false])").value(),
            (DecisionHoteSaisie{"exemple.fr", false}));
}

// Each table pairs an input with the exact refusal message that is expected.
TEST(ArgumentsDeCommande, RefusQuiNommentLeChampSansCiterLaValeur) {
  // formes_douteuses may be absent but not null. Duplicate keys are refused. A short array is
  // measured against all 5 fields, though 4 are accepted. A long array is refused past the last
  // field.
  const std::pair<std::string, std::string> saisies[] = {
      {R"({"code":"P1","categorie":"personne","genre":"f","formes":[],"formes_douteuses":null})",
       "invalid type: null, expected a sequence at formes_douteuses"},
      {R"({"code":"P1","categorie":"personne","formes":["Léa"]})", "missing field `genre`"},
      {R"({"code":"P1","code":"P2","categorie":"personne","genre":"f","formes":[]})",
       "duplicate field `code`"},
      {R"({"code":"P1","categorie":"personne","genre":"f","formes":["Léa",7]})",
       "invalid type: integer, expected a string at formes[1]"},
      {R"(["P1","personne","f"])", "invalid length 3, expected struct SaisieEntree with 5 elements"},
      {R"(["P1","personne","f",[],[],"x"])", "invalid length 6, expected fewer elements in array"},
      {R"("Léa Dupont")", "invalid type: string, expected struct SaisieEntree"},
  };
  // The input is streamed into each failure so that a mismatch names its case.
  for (const auto& [texte, message] : saisies) EXPECT_EQ(refus<SaisieEntree>(texte), message) << texte;

  // 1.5 is refused as a type error, while -1 is an integer out of u64 range and is refused as a
  // value error.
  const std::pair<std::string, std::string> verdicts[] = {
      {R"({"index":1.5,"espece":"bruit"})", "invalid type: floating point, expected u64 at index"},
      {R"({"index":-1,"espece":"bruit"})", "invalid value: integer, expected u64 at index"},
      {R"({"index":0,"espece":"fuite-assumee","motif":42})",
       "invalid type: integer, expected a string at motif"},
      {R"([0,"bruit"])", "invalid length 2, expected struct VerdictSaisi with 3 elements"},
      {R"(null)", "invalid type: null, expected struct VerdictSaisi"},
  };
  // A null document is refused as a whole with the struct's name; no field path is given.
  for (const auto& [texte, message] : verdicts) EXPECT_EQ(refus<VerdictSaisi>(texte), message) << texte;

  // The boolean is strict: the string "true" is not taken for true.
  const std::pair<std::string, std::string> decisions[] = {
      {R"({"hote":"exemple.fr","garder":"true"})", "invalid type: string, expected a boolean at garder"},
      {R"({"hote":"exemple.fr"})", "missing field `garder`"},
      {R"(["exemple.fr"])", "invalid length 1, expected struct DecisionHoteSaisie with 2 elements"},
      {R"(7)", "invalid type: integer, expected struct DecisionHoteSaisie"},
  };
  // The messages follow the same forms as for the two other records: missing field, invalid length
  // with the field count, wrong top-level type.
  for (const auto& [texte, message] : decisions)
    EXPECT_EQ(refus<DecisionHoteSaisie>(texte), message) << texte;
}

// Default-built answers still write every key in declaration order. Empty lists become [], empty
// optionals become null, and the output has no spaces.
TEST(ReponsesDeCommande, VidesEllesGardentToutesLeursCles) {
  EXPECT_EQ(
      ecrire_json(BilanCopies{}),
      R"({"ecrits":[],"ignores":[],"hors_langue":[],"en_cours":null,"restants":0,"residus":[],"hotes":[],)"
      R"("message":null,"termine":false})");
  // Only dossier is set; every other member keeps its default and is written all the same.
  EXPECT_EQ(ecrire_json(VueTable{.dossier = "dossier-local"}),
            R"({"dossier":"dossier-local","entrees":[],"alertes_proches":[],"conflits":[],"attestee":false,)"
            R"("chemin_source":null,"phrase_prete":false,"indice":null,"chemin_copies":null})");
  EXPECT_EQ(ecrire_json(BilanRestitution{}), R"({"fichiers":[],"ignores":[],"rendues":0})");
  // Limites has no optional member, so an empty value writes every key as an empty string, not
  // null.
  EXPECT_EQ(ecrire_json(Limites{}),
            R"({"f1":"","corpus":"","os":"","coffre":"","lecture":"","juge":"","responsable":"",)"
            R"("conservation":""})");
}

TEST(ReponsesDeCommande, RempliesLesLignesSuiventLeurOrdreEtLeursNulls) {
  BilanCopies bilan;
  bilan.ecrits = {{"/d/a.pdf", "/d/a_fichiers_pseudo/1.docx", true}};
  bilan.ignores = {"b.xyz"};
  bilan.en_cours = "/d/c.txt";
  bilan.restants = 2;
  // The first row leaves variante and raison_non_arbitrable unset, so they must come out null. Its
  // contexte holds a quote and a newline, so it checks escaping. The second row has no especes, so
  // it gives [].
  bilan.residus = {ResiduATrancher{.index = 0,
                                   .code = "P1+O2",
                                   .type_constat = "sous-chaîne brute",
                                   .surface = "Dupont",
                                   .contexte = "chez \"Dupont\"\n",
                                   .empreinte_contexte = "0123456789abcdef",
                                   .especes = {{"bruit", "coïncidence de lettres, ICI seulement"}}},
                   ResiduATrancher{.index = 1,
                                   .code = "site",
                                   .type_constat = "site (regex)",
                                   .surface = "exemple.fr",
                                   .contexte = "voir exemple.fr",
                                   .empreinte_contexte = "fedcba9876543210",
                                   .variante = "forme entière",
                                   .raison_non_arbitrable = "Les sites se tranchent avant."}};
  // Each host pair is written as an object with the keys hote and extraits.
  bilan.hotes = {{"exemple.fr", {"…voir exemple.fr", "exemple.fr…"}}};
  bilan.message = "Gardez ou remplacez chaque site.";
  // Where a fragment holds the text "(regex)", the custom delimiter R"j( is used so the raw string
  // does not stop early.
  EXPECT_EQ(
      ecrire_json(bilan),
      R"({"ecrits":[{"source":"/d/a.pdf","destination":"/d/a_fichiers_pseudo/1.docx","fuite_assumee":true}],)"
      R"("ignores":["b.xyz"],"hors_langue":[],"en_cours":"/d/c.txt","restants":2,"residus":[)"
      R"({"index":0,"code":"P1+O2","type_constat":"sous-chaîne brute","surface":"Dupont",)"
      R"("contexte":"chez \"Dupont\"\n","empreinte_contexte":"0123456789abcdef","variante":null,)"
      R"("raison_non_arbitrable":null,"especes":[{"mot":"bruit","promesse":"coïncidence de lettres, ICI seulement"}]},)"
      R"j({"index":1,"code":"site","type_constat":"site (regex)","surface":"exemple.fr","contexte":"voir exemple.fr",)j"
      R"("empreinte_contexte":"fedcba9876543210","variante":"forme entière",)"
      R"("raison_non_arbitrable":"Les sites se tranchent avant.","especes":[]}],)"
      R"("hotes":[{"hote":"exemple.fr","extraits":["…voir exemple.fr","exemple.fr…"]}],)"
      R"("message":"Gardez ou remplacez chaque site.","termine":false})");

  // The Categorie and Genre enums are written as lowercase words such as "personne" and "feminin".
  // A nullopt substitut becomes null, and each pair in alertes_proches or conflits becomes a
  // two-element array.
  VueTable vue{
      .dossier = "dossier-local",
      .entrees = {{"P1", Categorie::Personne, Genre::Feminin, {"Léa Dupont", "L. Dupont"}, "Inès Moreau"},
                  {"O1", Categorie::Organisation, Genre::Inconnu, {"Acme"}, std::nullopt}},
      .alertes_proches = {{"P1", "P2"}},
      .conflits = {{"P1", "P3"}},
      .attestee = true,
      .chemin_source = "/d",
      .phrase_prete = true,
      .indice = "chat",
      .chemin_copies = "/d/d_fichiers_pseudo"};
  EXPECT_EQ(
      ecrire_json(vue),
      R"({"dossier":"dossier-local","entrees":[{"code":"P1","categorie":"personne","genre":"feminin",)"
      R"("formes":["Léa Dupont","L. Dupont"],"substitut":"Inès Moreau"},{"code":"O1","categorie":"organisation",)"
      R"("genre":"inconnu","formes":["Acme"],"substitut":null}],"alertes_proches":[["P1","P2"]],)"
      R"("conflits":[["P1","P3"]],"attestee":true,"chemin_source":"/d","phrase_prete":true,"indice":"chat",)"
      R"("chemin_copies":"/d/d_fichiers_pseudo"})");

  // Aggregate order is fichiers, ignores, rendues; the file rows write source, destination and
  // their own count.
  EXPECT_EQ(ecrire_json(BilanRestitution{{{"/d/1.docx", "/d/a_retabli.docx", 3}}, {"x.bin"}, 3}),
            R"({"fichiers":[{"source":"/d/1.docx","destination":"/d/a_retabli.docx","rendues":3}],)"
            R"("ignores":["x.bin"],"rendues":3})");
}

}  // namespace
}  // namespace pseudonymisation::commandes
