// The inventory run on files and folders written by the tests, judged by a
// fake assistant on the loopback: its refusals in their order, the documents
// it takes, the steps it reports, and its answer.
#include "inventaire/inventorier.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "outils/assistant_inventaire.hpp"
#include "outils/documents.hpp"
#include "outils/dossier_temporaire.hpp"
#include "outils/rapport_enregistre.hpp"
#include "outils/serveur_http_factice.hpp"

namespace pseudonymisation::inventaire {
namespace {

namespace fs = std::filesystem;
using outils_test::demande_sur;
using outils_test::RapportEnregistreur;
using outils_test::reponse_assistant;
using outils_test::ServeurHttpFactice;

// Creates the parent folders first, so nested paths such as a file inside "lot_fichiers_pseudo"
// can be written in one call. The binary mode writes the bytes unchanged, and a std::ofstream
// opened this way truncates any earlier file. The path is returned so a caller can keep it, as
// done for `francais` and for the target of the symbolic link.
fs::path ecrire(const fs::path& chemin, const std::string& contenu) {
  fs::create_directories(chemin.parent_path());
  std::ofstream(chemin, std::ios::binary) << contenu;
  return chemin;
}

// Builds a Word archive holding only word/document.xml, with one paragraph and one run that
// carries `texte`. The text is pasted into the XML as it is, so callers pass plain words with no
// markup characters.
std::string docx(const std::string& texte) {
  return outils_test::archive_zip(
      {{"word/document.xml",
        "<w:document "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p><w:r>"
        "<w:t>" +
            texte + "</w:t></w:r></w:p></w:body></w:document>"}});
}

// Twelve copies of one English sentence. This gives the language check a long text that the tests
// expect it to refuse as not French.
std::string anglais() {
  std::string texte;
  for (int k = 0; k < 12; ++k)
    texte += "The report of the meeting was sent to the board and it is in the file. ";
  return texte;
}

// Lower-case words only: no candidate, but long enough to keep an extract apart.
std::string remplissage() {
  return "et puis encore un peu de texte sans aucun nom pour que rien ne se touche ";
}

// Only the endpoint and the model are set; every other field keeps its default. The journal test
// shows these defaults are a budget of 512 tokens and 8 calls at once.
reglages::JugeLocal reglage_vers(const std::string& endpoint) {
  return {.endpoint = endpoint, .modele = "modele-essai", .logiciel = "autre", .modeles_decouverts = {}};
}

// Runs the inventory with a silent reporter. The default empty stop request is the same `{}` the
// other tests pass when they never stop.
tl::expected<PropositionInventaire, std::string> inventorier(const fs::path& chemin,
                                                             const reglages::JugeLocal& reglage,
                                                             const DemandeArret& stop = {}) {
  return inventorier_chemin(chemin, reglage, stop, std::make_shared<RapportMuet>());
}

// Each test gets a new folder named after itself, so no test sees another's files. The folder is
// removed after the test, and the fake server lives as long as the fixture.
class Inventorier : public ::testing::Test {
 protected:
  void SetUp() override {
    dossier_ = outils_test::dossier_neuf(std::string("inventorier-") +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override { fs::remove_all(dossier_); }

  fs::path dossier_;
  ServeurHttpFactice serveur_;
};

// Every case must fail, and the cases are laid out to show which check wins. With bad settings and
// a stop already asked, the settings error is reported. With good settings, a stop asked and a
// missing path, the stop is reported before the path. Every later case is then refused before the
// assistant is asked anything.
TEST_F(Inventorier, LesRefusDansLeurOrdre) {
  const fs::path absent = dossier_ / "absent";
  ecrire(dossier_ / "rapport_pseudo.docx", docx("Un courrier."));
  ecrire(dossier_ / "lot_fichiers_pseudo" / "notes.txt", "Un courrier.");
  ecrire(dossier_ / "rien" / "a_pseudo.txt", "Un courrier.");
  ecrire(dossier_ / "rien" / "outil.exe", "MZ");
  ecrire(dossier_ / "rien" / "table.chiffree", "VZTABLE2");
  ecrire(dossier_ / "anglais.txt", anglais());
  ecrire(dossier_ / "un_anglais" / "report.txt", anglais());
  ecrire(dossier_ / "un_anglais" / "outil.exe", "MZ");
  ecrire(dossier_ / "deux_anglais" / "a.txt", anglais());
  ecrire(dossier_ / "deux_anglais" / "b.md", anglais());
  ecrire(dossier_ / "casse" / "a.txt", "Le courrier de Clémence Vautrin.");
  // This archive lacks word/document.xml, so reading z.docx fails. The expected error shows the
  // whole inventory stops on it, even though a.txt beside it is readable.
  ecrire(dossier_ / "casse" / "z.docx", outils_test::archive_zip({{"word/styles.xml", "<w/>"}}));
  // The file holds only two bytes. The expected error comes from its extension, "odt", which the
  // reader does not support.
  ecrire(dossier_ / "notes.odt", "PK");
  const fs::path francais = ecrire(dossier_ / "francais.txt", "Le courrier de Clémence Vautrin.");

  const reglages::JugeLocal bon = reglage_vers("http://127.0.0.1:9/v1");
  struct Cas {
    std::string nom;
    reglages::JugeLocal reglage;
    fs::path chemin;
    bool arret;
    std::string attendu;
  };
  // Copies the valid settings and applies one change, so each case differs from `bon` only in the
  // field it tests.
  auto avec = [&](auto changer) {
    reglages::JugeLocal r = bon;
    changer(r);
    return r;
  };
  const std::string long_anglais =
      "Ce document n'est pas en français : « {} ». Il semble écrit en anglais.\n\nPour l'instant, l'app ne "
      "lit que "
      "le français. Dans une autre langue, les noms ne seraient pas bien trouvés — le document ne serait pas "
      "protégé.\n\nRien n'a été lu. Choisissez un fichier en français, ou écrivez la liste vous-même.";
  // Puts the file name where the template has "{}". The template holds exactly one "{}", so `find`
  // always succeeds here.
  const auto anglais_de = [&](const std::string& nom) {
    std::string s = long_anglais;
    return s.replace(s.find("{}"), 2, nom);
  };
  // "zéro appel" and "dix-sept appels" sit just outside the accepted range of 1 to 16 parallel
  // calls, and both get the same message. In "juge impossible", the expected text is whatever
  // `nouveau_client` returns for an https endpoint. The test therefore checks that this error is
  // passed through unchanged, not its wording; francais.txt holds a name, so the run gets as far
  // as creating the client.
  const std::vector<Cas> cas = {
      {"adresse vide", avec([](auto& r) {
         r.endpoint = " \t";
         r.modele = "";
       }),
       absent, true, "indiquez où se trouve votre assistant. Sans lui, la recherche ne peut pas partir."},
      {"modèle vide", avec([](auto& r) { r.modele = "  "; }), absent, true,
       "indiquez le nom de l'assistant, comme il s'affiche chez vous."},
      {"budget nul", avec([](auto& r) { r.max_jetons = 0; }), absent, true,
       "le réglage avancé du volume de réponse doit être strictement positif."},
      {"zéro appel", avec([](auto& r) { r.paralleles = 0; }), absent, true,
       "le nombre d'appels en même temps doit être vide (réglage normal), ou un nombre entre 1 et 16."},
      {"dix-sept appels", avec([](auto& r) { r.paralleles = 17; }), absent, true,
       "le nombre d'appels en même temps doit être vide (réglage normal), ou un nombre entre 1 et 16."},
      {"arrêt avant tout", bon, absent, true, "traitement arrêté."},
      {"chemin absent", bon, absent, false, "ce chemin n'existe pas : " + absent.string()},
      {"copie marquée", bon, dossier_ / "rapport_pseudo.docx", false,
       "« rapport_pseudo.docx » est déjà une copie protégée. Choisissez l'original."},
      {"dans un dossier de copies", bon, dossier_ / "lot_fichiers_pseudo" / "notes.txt", false,
       "« notes.txt » est déjà une copie protégée. Choisissez l'original."},
      {"rien de lisible", bon, dossier_ / "rien", false,
       "aucun fichier lisible dans ce dossier (texte, Word, PowerPoint, PDF, Markdown, HTML, tableur…)."},
      {"seul document, en anglais", bon, dossier_ / "anglais.txt", false, anglais_de("anglais.txt")},
      {"seul document lisible du dossier, en anglais", bon, dossier_ / "un_anglais", false,
       anglais_de("report.txt")},
      {"aucun en français", bon, dossier_ / "deux_anglais", false,
       "Aucun de ces documents n'est en français : « a.txt », « b.md ».\n\nPour l'instant, l'app ne lit que "
       "le "
       "français. Dans une autre langue, les noms ne seraient pas bien trouvés — rien n'a été "
       "lu.\n\nChoisissez "
       "des fichiers en français, ou écrivez la liste vous-même."},
      {"un document illisible arrête tout", bon, dossier_ / "casse", false,
       "lecture de z.docx : lecture de la source impossible : word/document.xml absent : membre introuvable "
       "dans "
       "l'archive"},
      {"un fichier seul d'un format non lu", bon, dossier_ / "notes.odt", false,
       "lecture de notes.odt : format de source non supporté : extension « odt » (" +
           (dossier_ / "notes.odt").string() + ")"},
      {"juge impossible", avec([](auto& r) { r.endpoint = "https://127.0.0.1:9/v1"; }), francais, false,
       client_local::nouveau_client("https://127.0.0.1:9/v1", nullptr).error()},
  };
  for (const Cas& c : cas) {
    // The stop callback answers the case's `arret` flag each time it is asked.
    const auto r = inventorier(c.chemin, c.reglage, [&] { return c.arret; });
    ASSERT_FALSE(r) << c.nom;
    EXPECT_EQ(r.error(), c.attendu) << c.nom;
  }
  // No case, not even the last, got as far as sending a request.
  EXPECT_TRUE(serveur_.requetes().empty());
}

TEST_F(Inventorier, LesTreizeAvancementsDUneRecherche) {
  ecrire(dossier_ / "courrier.txt", "Le courrier de Clémence Vautrin est arrivé.");
  ecrire(dossier_ / "outil.exe", "MZ");
  // The assistant answers "person" only for the request about "Clémence Vautrin" and "common word"
  // for anything else. Only one group exists, so only the first branch is used.
  serveur_.repondre_avec([](const std::string& requete) {
    return reponse_assistant(demande_sur(requete, "Clémence Vautrin") ? outils_test::verdict_personne_f
                                                                      : outils_test::verdict_mot_courant);
  });
  auto rapport = std::make_shared<RapportEnregistreur>();
  const auto r = inventorier_chemin(dossier_, reglage_vers(serveur_.endpoint()), {}, rapport);
  ASSERT_TRUE(r) << r.error();

  std::vector<std::string> journal = rapport->journal();
  // The client announces its endpoint on the same reporter, hidden; it is its own line.
  std::erase_if(journal,
                [](const std::string& l) { return l.starts_with("ligne (masquée) : → ClientLocal"); });
  // Lines marked "(masquée)" are hidden from the operator but still recorded. outil.exe is counted
  // as set aside, and the log names it by its full path.
  const std::vector<std::string> attendu = {
      "étape 1/4 : Lecture du dossier",
      "ligne : 1 fichier(s) lu(s), 1 écarté(s)",
      "ligne (masquée) : écarté (format non lu) : " + (dossier_ / "outil.exe").string(),
      "ligne : 1 mention(s) candidate(s), 0 écartée(s) par heuristique",
      "étape 2/4 : Regroupement des écritures proches",
      "ligne : 1 groupe(s) à examiner",
      "étape 3/4 : L'assistant examine les noms",
      "ligne (masquée) : endpoint déclaré : " + serveur_.endpoint() + " — modèle « modele-essai »",
      "ligne : budget de jetons du juge : 512",
      "ligne : 8 appel(s) en même temps",
      "avance 1/1 : groupe 1/1 : personne",
      "étape 4/4 : Préparation de la liste proposée",
  };
  EXPECT_EQ(journal, attendu);

  EXPECT_EQ(r->fichiers, 1u);
  EXPECT_EQ(r->ignores, 1u);
  EXPECT_EQ(r->groupes, 1u);
  EXPECT_EQ(r->identites, 1u);
  EXPECT_FALSE(r->table_vide);
  // One feminine person, coded P1, built from the verdict_personne_f answer, with no doubtful
  // form.
  EXPECT_EQ(r->entrees, (std::vector<SaisieEntree>{{"P1", "personne", "feminin", {"Clémence Vautrin"}, {}}}));
  EXPECT_TRUE(r->a_verifier.empty());
  EXPECT_TRUE(r->rapport.starts_with("# Inventaire des identités — TABLE PROPOSÉE"));
  // One group means exactly one call to the assistant.
  EXPECT_EQ(serveur_.requetes().size(), 1u);
}

// Every readable document says "Zorglub" beside its own mark; the assistant
// cannot decide on it, so the extracts of its row show the order of reading.
class Lecture : public Inventorier {
 protected:
  // Writes readable files, files set aside, a protected copy, a subfolder and a link to a file
  // outside the chosen folder. Each readable text holds "Zorglub" after its own mark, so the
  // extracts show which files were read and in what order. The tests expect only the top-level
  // ordinary files and the numbered .docx to be read: no subfolder, no link, no copy.
  void remplir(const fs::path& dossier) {
    const auto texte = [](const std::string& marque) {
      return remplissage() + "marque " + marque + " Zorglub fin " + remplissage();
    };
    ecrire(dossier / "b.txt", texte("bé"));
    ecrire(dossier / "a.docx", docx(texte("a")));
    ecrire(dossier / "1.docx", docx(texte("un")));
    ecrire(dossier / "c.exe", "MZ");
    ecrire(dossier / "rapport_pseudo.txt", texte("copie"));
    ecrire(dossier / "table.chiffree", "VZTABLE2");
    ecrire(dossier / "sous" / "d.txt", texte("sous-dossier"));
    fs::create_symlink(ecrire(dossier_ / "ailleurs.txt", texte("lien")), dossier / "lien.txt");
    // Every request gets an ambiguous verdict, so the single group "Zorglub" ends up to be
    // checked, with its extracts.
    serveur_.repondre_avec([](const std::string&) { return reponse_assistant(outils_test::verdict_ambigu); });
  }

  // Returns the mark found in each extract of the only row to check. The 7 is the length of
  // "marque ". For example, "…marque bé Zorglub fin…" gives "bé". When the row is missing, the
  // failed expectation is recorded and an empty list is returned instead of reading element 0.
  std::vector<std::string> marques_lues(const PropositionInventaire& p) {
    EXPECT_EQ(p.a_verifier.size(), 1u);
    std::vector<std::string> marques;
    if (p.a_verifier.empty()) return marques;
    EXPECT_EQ(p.a_verifier[0].formes, std::vector<std::string>{"Zorglub"});
    for (const std::string& e : p.a_verifier[0].extraits) {
      const std::size_t debut = e.find("marque ") + 7;
      marques.push_back(e.substr(debut, e.find(" Zorglub") - debut));
    }
    return marques;
  }
};

TEST_F(Lecture, UnDossierSeLitDansLOrdreDesNomsSansSesCopies) {
  remplir(dossier_ / "choisi");
  const auto r = inventorier(dossier_ / "choisi", reglage_vers(serveur_.endpoint()));
  ASSERT_TRUE(r) << r.error();
  // The order 1.docx, a.docx, b.txt is the order of the file names, not the order in which they
  // were written.
  EXPECT_EQ(marques_lues(*r), (std::vector<std::string>{"un", "a", "bé"}));
  EXPECT_EQ(r->fichiers, 3u);
  // Neither the subfolder, the link nor rapport_pseudo.txt is counted among the files set aside.
  EXPECT_EQ(r->ignores, 2u);  // c.exe, table.chiffree
  EXPECT_EQ(r->a_verifier[0].pourquoi, "L'assistant n'a pas pu dire si c'est quelqu'un à protéger.");
  // The only group went to the rows to check, so no identity exists and the table is empty.
  EXPECT_TRUE(r->table_vide);
  EXPECT_TRUE(r->entrees.empty());
}

// Inside a folder whose name ends in "_fichiers_pseudo", 1.docx is not read, while a.docx and
// b.txt are. indice.txt is read too, but it has no capitalised word, so it adds no mark.
TEST_F(Lecture, DansUnDossierDeCopiesLesCopiesNumeroteesSontSautees) {
  remplir(dossier_ / "choisi_fichiers_pseudo");
  ecrire(dossier_ / "choisi_fichiers_pseudo" / "indice.txt", "indice de la clé");
  const auto r = inventorier(dossier_ / "choisi_fichiers_pseudo", reglage_vers(serveur_.endpoint()));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(marques_lues(*r), (std::vector<std::string>{"a", "bé"}));
  EXPECT_EQ(r->fichiers, 3u);  // a.docx, b.txt, indice.txt
  EXPECT_EQ(r->ignores, 2u);
}

// The English file is only listed in `hors_langue`. The run goes on with lettre.txt, which is all
// lower case and so gives no candidate.
TEST_F(Inventorier, UnDocumentEnAnglaisParmiDAutresEstNommeEtLaLectureContinue) {
  ecrire(dossier_ / "english.txt", anglais());
  ecrire(dossier_ / "lettre.txt", "tout est écrit en minuscules ici, sans nom propre.");
  const auto r = inventorier(dossier_, reglage_vers(serveur_.endpoint()));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->hors_langue, std::vector<std::string>{"english.txt"});
  EXPECT_EQ(r->fichiers, 1u);
  // No candidate: no group, no call, an empty table.
  EXPECT_EQ(r->groupes, 0u);
  EXPECT_TRUE(r->table_vide);
  EXPECT_TRUE(r->entrees.empty());
  EXPECT_TRUE(r->a_verifier.empty());
  EXPECT_NE(r->rapport.find("**TABLE VIDE**"), std::string::npos);
  EXPECT_TRUE(serveur_.requetes().empty());
}

TEST_F(Inventorier, LeCoutEstSignaleAuDelaDeMilleSurfaces) {
  // Runs once at the threshold and once just above it, rewriting the same liste.txt on each pass.
  for (const std::size_t surfaces : {seuil_cout_surfaces, seuil_cout_surfaces + 1}) {
    std::string texte;
    for (std::size_t k = 0; k < surfaces; ++k) {
      std::string mot = "K";
      // Appends seven base-26 letters to "K", least significant first. For example, k = 0 gives
      // "Kaaaaaaa" and k = 27 gives "Kbbaaaaa". Since 26^7 far exceeds the word count, every word
      // is a distinct surface.
      for (std::size_t n = k, i = 0; i < 7; ++i, n /= 26) mot += static_cast<char>('a' + n % 26);
      texte += "le " + mot + " et ";
    }
    ecrire(dossier_ / "liste.txt", texte);
    auto rapport = std::make_shared<RapportEnregistreur>();
    // Stopped before the first call: the warning is all this test needs.
    const DemandeArret stop = [&rapport] {
      const auto journal = rapport->journal();
      return std::any_of(journal.begin(), journal.end(),
                         [](const std::string& l) { return l.ends_with("groupe(s) à examiner"); });
    };
    const auto r =
        inventorier_chemin(dossier_ / "liste.txt", reglage_vers(serveur_.endpoint()), stop, rapport);
    EXPECT_EQ(r.error(), "traitement arrêté.");
    const auto journal = rapport->journal();
    // The text spells out 1001 and 1000, so it can only match on the second pass and only while
    // `seuil_cout_surfaces` is 1000. On the first pass it must be absent.
    const std::string avertissement =
        "ligne : ⚠ COÛT : 1001 surfaces distinctes, au-delà du seuil de 1000. Le "
        "regroupement est en O(n²), puis un appel à l'assistant par groupe.";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), avertissement),
              surfaces > seuil_cout_surfaces ? 1 : 0)
        << surfaces;
    // Every generated word is counted as a candidate, and the heuristic sets none of them aside.
    EXPECT_NE(std::find(journal.begin(), journal.end(),
                        "ligne : " + std::to_string(surfaces) +
                            " mention(s) candidate(s), 0 écartée(s) par heuristique"),
              journal.end());
  }
  EXPECT_TRUE(serveur_.requetes().empty());
}

// Two names give two groups, hence two requests. Each request must carry the token budget and the
// reasoning effort from the settings, and the log must show the budget and the 16 parallel calls.
TEST_F(Inventorier, LeBudgetLEffortEtLesAppelsDesReglages) {
  ecrire(dossier_ / "courrier.txt", "Le courrier de Clémence Vautrin et de Gérald Fontanel est arrivé.");
  serveur_.repondre_avec(
      [](const std::string&) { return reponse_assistant(outils_test::verdict_personne_f); });
  reglages::JugeLocal reglage = reglage_vers(serveur_.endpoint());
  reglage.max_jetons = 64;
  reglage.effort = "high";
  reglage.paralleles = 16;
  auto rapport = std::make_shared<RapportEnregistreur>();
  const auto r = inventorier_chemin(dossier_, reglage, {}, rapport);
  ASSERT_TRUE(r) << r.error();
  const auto journal = rapport->journal();
  EXPECT_NE(std::find(journal.begin(), journal.end(), "ligne : budget de jetons du juge : 64"),
            journal.end());
  EXPECT_NE(std::find(journal.begin(), journal.end(), "ligne : 16 appel(s) en même temps"), journal.end());
  ASSERT_EQ(serveur_.requetes().size(), 2u);
  for (const std::string& requete : serveur_.requetes()) {
    EXPECT_NE(requete.find("\"max_tokens\":64"), std::string::npos);
    EXPECT_NE(requete.find("\"reasoning_effort\":\"high\""), std::string::npos);
  }
  EXPECT_EQ(r->identites, 2u);
}

TEST(LireEntreesTable, LesLignesDuTableauEnLignesDeLInterface) {
  // A trailing "?" marks a form as doubtful: "Jean Dupond?" keeps the form "Jean Dupond" and also
  // lists it among the doubtful ones. The gender "m" becomes "masculin", and an empty gender
  // becomes "inconnu".
  const auto entrees = lire_entrees_table(
      "code;catégorie;formes;genre\nP1;personne;Jean Dupont/Jean Dupond?;m\nO1;organisation;Acme;\n");
  ASSERT_TRUE(entrees) << entrees.error();
  EXPECT_EQ(*entrees, (std::vector<SaisieEntree>{
                          {"P1", "personne", "masculin", {"Jean Dupont", "Jean Dupond"}, {"Jean Dupond"}},
                          {"O1", "organisation", "inconnu", {"Acme"}, {}},
                      }));
  // "lieu" is not an accepted category. The table reader must refuse it with the same error text
  // as `lire_saisie`.
  const std::string faute = "code;catégorie;formes;genre\nP1;lieu;Paris;\n";
  EXPECT_EQ(lire_entrees_table(faute).error(), lire_saisie(faute).error());
}

}  // namespace
}  // namespace pseudonymisation::inventaire
