// The assistant's settings: the checks every way in applies, the file read
// leniently and written strictly, and a failed save that keeps the old file.
#include "reglages/juge_local.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include "json/json.hpp"
#include "outils/donnees_application.hpp"
#include "outils/dossiers.hpp"
#include "outils/fichiers_defaillants.hpp"

namespace pseudonymisation::reglages {
namespace {

namespace fs = std::filesystem;

// Creates the parent folders first, since the file is written through the same durable write the
// settings use. An ASSERT inside this void helper only returns from the helper, so a failed write
// is reported but the calling test keeps running.
void ecrire(const fs::path& chemin, std::string_view texte) {
  fs::create_directories(chemin.parent_path());
  ASSERT_TRUE(fichiers_du_systeme().ecrire_durable(chemin, texte));
}

// An unreadable or missing file comes back as "(absent)". It then compares unequal to the expected
// text instead of ending the test.
std::string lire(const fs::path& chemin) { return fichiers_du_systeme().lire(chemin).value_or("(absent)"); }

// Only the address and model are set; every other field keeps the default of JugeLocal. The model
// defaults to "qwen".
JugeLocal juge(std::string endpoint, std::string modele = "qwen") {
  return JugeLocal{.endpoint = std::move(endpoint), .modele = std::move(modele)};
}

// Every case passes validation, and the output is the input normalised: endpoint, model, software
// and effort are trimmed, including "\r\n" around the address.
TEST(ValiderReglageJuge, NormaliseSansRefuser) {
  struct Cas {
    JugeLocal entree;
    JugeLocal attendu;
  };
  const Cas cas[] = {
      {{.endpoint = "  http://127.0.0.1:1234/v1 ", .modele = " qwen ", .logiciel = " ollama "},
       {.endpoint = "http://127.0.0.1:1234/v1", .modele = "qwen", .logiciel = "ollama"}},
      {{.endpoint = "http://127.0.0.1:11434/v1", .logiciel = "LM Studio"},
       {.endpoint = "http://127.0.0.1:11434/v1", .logiciel = "ollama"}},
      {{.endpoint = "http://192.168.1.20:8080/v1", .logiciel = "LM Studio"},
       {.endpoint = "http://192.168.1.20:8080/v1", .logiciel = "autre"}},
      {{.endpoint = "\r\nhttp://h:1234/v1\r\n"}, {.endpoint = "http://h:1234/v1", .logiciel = "lmstudio"}},
      {{.endpoint = "http://127.0.0.1:12345/v1"},
       {.endpoint = "http://127.0.0.1:12345/v1", .logiciel = "lmstudio"}},
      {{.endpoint = "http://h/v1",
        .logiciel = "autre",
        .max_jetons = 1,
        .effort = "  medium ",
        .paralleles = 1},
       {.endpoint = "http://h/v1",
        .logiciel = "autre",
        .max_jetons = 1,
        .effort = "medium",
        .paralleles = 1}},
      {{.endpoint = "http://h", .effort = "", .paralleles = 16, .modeles_decouverts = {"b", " ", " a ", "b"}},
       {.endpoint = "http://h", .logiciel = "autre", .paralleles = 16, .modeles_decouverts = {"a", "b"}}},
      {{.endpoint = "http://h", .effort = " \t", .modeles_decouverts = {"é", "z", "E"}},
       {.endpoint = "http://h", .logiciel = "autre", .modeles_decouverts = {"E", "z", "é"}}},
  };
  // In the last two cases a blank effort becomes null. The discovered models are trimmed, blanks
  // and duplicates dropped, and sorted by bytes: {"b"," "," a ","b"} gives {"a","b"}, and
  // {"é","z","E"} gives {"E","z","é"}. That is because 'E' (0x45) < 'z' (0x7A) < é's lead byte
  // 0xC3.
  for (const auto& c : cas) {
    auto valide = valider_reglage_juge(c.entree);
    ASSERT_TRUE(valide) << c.entree.endpoint << " : " << valide.error();
    // The JSON text is compared rather than the structs, so null versus empty effort and the list
    // order must match exactly.
    EXPECT_EQ(ecrire_json(*valide), ecrire_json(c.attendu));
  }
}

TEST(ValiderReglageJuge, RefusDansLOrdre) {
  const std::string pas_http =
      "l'adresse de l'assistant doit commencer par http:// (pas https). Un autre ordinateur du réseau, un "
      "tunnel SSH "
      "ou WireGuard : c'est possible, et c'est vous qui en êtes responsable.";
  const std::string paralleles =
      "le nombre d'appels en même temps doit être vide (réglage normal), ou un nombre entre 1 et 16.";
  // The endpoint goes as it is into the request and Host lines.
  const std::string controle =
      "l'adresse de l'assistant ne doit contenir ni retour à la ligne, ni tabulation, ni autre caractère de "
      "contrôle.";
  struct Cas {
    JugeLocal entree;
    std::string refus;
  };
  // Control characters include tab, ESC (0x1b), DEL (0x7f) and an embedded NUL. The NUL case
  // builds the std::string with an explicit length of 14, because a plain literal would stop at
  // the \0. Effort is case-sensitive: "medium" passes above, while "moyen" and "LOW" are refused.
  // paralleles accepts 1 to 16, so 0 and 17 fail.
  const Cas cas[] = {
      {{.endpoint = " \n ", .max_jetons = 0}, "indiquez où se trouve votre assistant."},
      {{.endpoint = "https://127.0.0.1:1234/v1", .paralleles = 0}, pas_http},
      {{.endpoint = "HTTP://127.0.0.1:1234/v1"}, pas_http},
      {{.endpoint = "http://127.0.0.1:1234/v1\r\nX-Injecte: oui", .paralleles = 0}, controle},
      {{.endpoint = "http://127.0.0.1:1234/v1\nHost: ailleurs"}, controle},
      {{.endpoint = "http://h\t:1234/v1"}, controle},
      {{.endpoint = std::string("http://h/v1\0/x", 14)}, controle},
      {{.endpoint = "http://h/\x1b[31m"}, controle},
      {{.endpoint = "http://h/\x7f"}, controle},
      {{.endpoint = "http://h", .max_jetons = 0, .effort = "moyen"},
       "le volume de réponse doit être vide, ou un nombre plus grand que zéro."},
      {{.endpoint = "http://h", .effort = "moyen", .paralleles = 0},
       "l'effort de l'assistant est : bas, moyen ou élevé."},
      {{.endpoint = "http://h", .effort = "LOW"}, "l'effort de l'assistant est : bas, moyen ou élevé."},
      {{.endpoint = "http://h", .paralleles = 0}, paralleles},
      {{.endpoint = "http://h", .paralleles = 17}, paralleles},
  };
  for (const auto& c : cas) {
    auto valide = valider_reglage_juge(c.entree);
    ASSERT_FALSE(valide) << c.entree.endpoint;
    EXPECT_EQ(valide.error(), c.refus) << c.entree.endpoint;
  }
}

// A settings value can be read from an array of fields in order, with trailing ones defaulted, or
// from an object. Unknown keys are ignored and an explicit null effort reads as absent. Writing
// always emits every key in declaration order, with null for unset optionals.
TEST(JugeLocalJson, ArgumentObjetOuTableauEtEcritureAvecNull) {
  auto court = lire_json<JugeLocal>(R"(["http://h", "m"])");
  ASSERT_TRUE(court) << court.error().message;
  EXPECT_EQ(*court, juge("http://h", "m"));
  auto objet = lire_json<JugeLocal>(R"({"modele":"m","inconnue":[1],"endpoint":"http://h","effort":null})");
  ASSERT_TRUE(objet);
  EXPECT_EQ(*objet, juge("http://h", "m"));
  EXPECT_EQ(
      ecrire_json(*objet),
      R"({"endpoint":"http://h","modele":"m","logiciel":"","max_jetons":null,"effort":null,"paralleles":null,"modeles_decouverts":[]})");
  // max_jetons is a u32, so 4294967295 (2^32−1) is the largest accepted value.
  auto plein = lire_json<JugeLocal>(R"({"endpoint":"e","modele":"m","max_jetons":4294967295})");
  ASSERT_TRUE(plein);
  EXPECT_EQ(plein->max_jetons, 4294967295u);

  struct Cas {
    std::string_view texte;
    std::string_view erreur;
  };
  // A one-element array is refused for lacking the model. Values past u32 or negative are refused.
  // Unlike effort, logiciel and modeles_decouverts do not accept null.
  const Cas refus[] = {
      {R"(["http://h"])", "invalid length 1, expected struct JugeLocal with 7 elements"},
      {R"("http://h")", "invalid type: string \"http://h\", expected struct JugeLocal"},
      {R"({"endpoint":"e","modele":"m","max_jetons":4294967296})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"endpoint":"e","modele":"m","paralleles":-1})", "invalid value: integer `-1`, expected u32"},
      {R"({"endpoint":"e","modele":"m","logiciel":null})", "invalid type: null, expected a string"},
      {R"({"endpoint":"e","modele":"m","modeles_decouverts":null})",
       "invalid type: null, expected a sequence"},
  };
  for (const auto& c : refus) {
    auto lu = lire_json<JugeLocal>(c.texte);
    ASSERT_FALSE(lu) << c.texte;
    // Only the start of the message is compared, so any detail after it does not matter.
    EXPECT_EQ(lu.error().message.substr(0, c.erreur.size()), c.erreur) << lu.error().message;
  }
}

// With no settings file, the defaults are returned: local port 1234, "lmstudio" and an empty
// model. The data folder is created, but the file is not written.
TEST(LireReglageJuge, SansFichierLesReglagesParDefautSansRienEcrire) {
  const fs::path dossier = outils_test::dossier_neuf("reglages-absent") / "donnees";
  outils_test::DonneesFixes donnees(dossier);
  auto lu = lire_reglage_juge(donnees);
  ASSERT_TRUE(lu) << lu.error();
  EXPECT_EQ(*lu, reglage_par_defaut());
  EXPECT_EQ(
      ecrire_json(*lu),
      R"({"endpoint":"http://127.0.0.1:1234/v1","modele":"","logiciel":"lmstudio","max_jetons":null,"effort":null,"paralleles":null,"modeles_decouverts":[]})");
  EXPECT_TRUE(fs::is_directory(dossier));
  EXPECT_FALSE(fs::exists(dossier / "juge-local.json"));
}

// Reading applies the same normalisation as validation: the leading space is trimmed, and "LM
// Studio" on port 11434 becomes "ollama".
TEST(LireReglageJuge, FichierLuPuisVerifie) {
  const fs::path dossier = outils_test::dossier_neuf("reglages-fichier");
  const fs::path chemin = dossier / "juge-local.json";
  outils_test::DonneesFixes donnees(dossier);
  ecrire(
      chemin,
      R"({"endpoint":" http://127.0.0.1:11434/v1","modele":"llama","logiciel":"LM Studio","effort":"high"})");
  auto lu = lire_reglage_juge(donnees);
  ASSERT_TRUE(lu) << lu.error();
  EXPECT_EQ(*lu, (JugeLocal{.endpoint = "http://127.0.0.1:11434/v1",
                            .modele = "llama",
                            .logiciel = "ollama",
                            .effort = "high"}));

  struct Cas {
    std::string texte;
    std::string erreur;  // its beginning
  };
  // Parse failures carry the "illisible" prefix: a missing modele, a duplicate key, trailing text
  // or non-JSON. A parsed but invalid value, such as paralleles 40, returns the bare validation
  // message. A lone 0xE9 byte is refused as non-UTF-8 before parsing.
  const Cas cas[] = {
      {R"({"endpoint":"http://h"})", "réglage de l'assistant illisible : missing field `modele`"},
      {R"({"endpoint":"http://h","modele":"m","endpoint":"http://i"})",
       "réglage de l'assistant illisible : duplicate field `endpoint`"},
      {"{\"endpoint\":\"http://h\",\"modele\":\"m\"} x", "réglage de l'assistant illisible : "},
      {"pas du json", "réglage de l'assistant illisible : "},
      {R"({"endpoint":"http://h","modele":"m","paralleles":40})",
       "le nombre d'appels en même temps doit être vide (réglage normal), ou un nombre entre 1 et 16."},
      {"{\"endpoint\":\"http://h\",\"modele\":\"\xE9\"}",
       "lecture du réglage de l'assistant : le fichier n'est pas du texte UTF-8"},
  };
  for (const auto& c : cas) {
    ecrire(chemin, c.texte);
    auto refuse = lire_reglage_juge(donnees);
    ASSERT_FALSE(refuse) << c.texte;
    EXPECT_EQ(refuse.error().substr(0, c.erreur.size()), c.erreur) << refuse.error();
  }
  // Whitespace around the JSON is accepted. An absent modeles_decouverts key gives an empty list,
  // while an explicit null was refused above.
  ecrire(chemin, " \n{\"endpoint\":\"http://h\",\"modele\":\"m\"}\r\n\t");
  auto sans_liste = lire_reglage_juge(donnees);
  ASSERT_TRUE(sans_liste) << sans_liste.error();
  EXPECT_TRUE(sans_liste->modeles_decouverts.empty());
}

// A failure to locate the data folder is passed through behind "répertoire de données : ". A data
// folder placed under a regular file cannot be created. rfind(prefix, 0) == 0 is a starts-with
// check.
TEST(LireReglageJuge, DossierDeDonneesIndisponible) {
  outils_test::DonneesFixes sans_home("/nulle-part");
  sans_home.echec = "HOME absent";
  auto sans_dossier = lire_reglage_juge(sans_home);
  ASSERT_FALSE(sans_dossier);
  EXPECT_EQ(sans_dossier.error(), "répertoire de données : HOME absent");
  const fs::path fichier = outils_test::dossier_neuf("reglages-bloque") / "fichier";
  ecrire(fichier, "un fichier, pas un dossier");
  outils_test::DonneesFixes sous_un_fichier(fichier / "sous-dossier");
  auto bloque = lire_reglage_juge(sous_un_fichier);
  ASSERT_FALSE(bloque);
  EXPECT_EQ(bloque.error().rfind("création du répertoire : ", 0), 0u) << bloque.error();
}

// The saved file is indented by two spaces, with the quotes of the model escaped, and reading it
// back gives an equal value.
TEST(EnregistrerReglageJuge, FichierIndenteEtEchecQuiGardeLAncien) {
  const fs::path dossier = outils_test::dossier_neuf("reglages-ecrit") / "donnees";
  outils_test::DonneesFixes donnees(dossier);
  const JugeLocal complet{.endpoint = "http://127.0.0.1:1234/v1",
                          .modele = "qwen \"3\"",
                          .logiciel = "lmstudio",
                          .max_jetons = 800,
                          .paralleles = 4,
                          .modeles_decouverts = {"a", "b"}};
  ASSERT_TRUE(enregistrer_reglage_juge(donnees, complet));
  const std::string attendu = R"({
  "endpoint": "http://127.0.0.1:1234/v1",
  "modele": "qwen \"3\"",
  "logiciel": "lmstudio",
  "max_jetons": 800,
  "effort": null,
  "paralleles": 4,
  "modeles_decouverts": [
    "a",
    "b"
  ]
})";
  EXPECT_EQ(lire(dossier / "juge-local.json"), attendu);
  // value_or turns a failed read into an empty JugeLocal, which fails the comparison instead of
  // throwing.
  EXPECT_EQ(lire_reglage_juge(donnees).value_or(JugeLocal{}), complet);

  outils_test::FichiersDefaillants defaillants;
  // Each pass makes exactly one step fail, writing or renaming: both failures are reset, then one
  // is chosen through the member pointer. Either way, the message is the same, the previous file
  // is untouched and no "juge-local.json.tmp" remains.
  for (const auto echec : {&outils_test::FichiersDefaillants::echec_ecriture,
                           &outils_test::FichiersDefaillants::echec_renommage}) {
    defaillants.echec_ecriture.reset();
    defaillants.echec_renommage.reset();
    defaillants.*echec = "disque plein";
    auto refuse = enregistrer_reglage_juge(donnees, juge("http://autre"), defaillants);
    ASSERT_FALSE(refuse);
    EXPECT_EQ(refuse.error(), "impossible d'enregistrer l'assistant : disque plein");
    EXPECT_EQ(lire(dossier / "juge-local.json"), attendu);
    EXPECT_FALSE(fs::exists(dossier / "juge-local.json.tmp"));
  }
}

}  // namespace
}  // namespace pseudonymisation::reglages
