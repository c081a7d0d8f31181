// The file, settings, notice, limits and probe commands: called directly with
// their argument values, then as the interface calls them, by name with JSON
// arguments; the desktop, the programs and the usual assistants' ports are
// fakes.
#include "commandes/commandes_assistant.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "commandes/aiguilleur.hpp"
#include "json/json.hpp"
#include "notice/notice.hpp"
#include "outils/aiguillage.hpp"
#include "outils/donnees_application.hpp"
#include "outils/dossiers.hpp"
#include "outils/fichiers_defaillants.hpp"
#include "outils/reseau_redirige.hpp"
#include "outils/serveur_http_factice.hpp"

namespace pseudonymisation::commandes {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Writes contenu to chemin, replacing any earlier content, and returns the path, so a test can
// create a fixture and name it in one expression. The default content "x" is enough for the
// commands, which only look at what kind of entry is at the path.
fs::path fichier(const fs::path& chemin, std::string_view contenu = "x") {
  std::ofstream(chemin) << contenu;
  return chemin;
}

// Reads through fichiers_du_systeme(). A missing or unreadable file becomes the literal
// "(absent)", so comparing against earlier contents fails with a readable value instead of
// aborting the test.
std::string lire(const fs::path& chemin) { return fichiers_du_systeme().lire(chemin).value_or("(absent)"); }

// The success value of a command that answers nothing; EXPECT_EQ compares results against it.
const Issue<Nul> nul = Nul{};

// Fake desktop that records each request in demandes before answering. A test can therefore check
// both that a command reached the desktop and which path it passed, even when the answer is a
// failure.
class OuvreurFactice final : public Ouvreur {
 public:
  // Filled in call order: "ouvrir <path>", "révéler <path>", or "<application> <path>" for
  // ouvrir_avec.
  std::vector<std::string> demandes;
  // Makes ouvrir and reveler fail with "aucun gestionnaire de fichiers", after they have recorded
  // the request; ouvrir_avec does not look at it.
  bool echoue = false;
  // Read only by ouvrir_avec: while false, it records the request and then fails with "non
  // installée".
  bool application_installee = false;

  ResultatSysteme<void> ouvrir(const fs::path& chemin) override { return noter("ouvrir", chemin); }
  ResultatSysteme<void> reveler(const fs::path& chemin) override { return noter("révéler", chemin); }
  ResultatSysteme<void> ouvrir_avec(const fs::path& chemin, std::string_view application) override {
    demandes.push_back(std::string(application) + " " + chemin.string());
    if (!application_installee) return tl::unexpected(ErreurSysteme{"non installée"});
    return {};
  }

 private:
  ResultatSysteme<void> noter(std::string_view quoi, const fs::path& chemin) {
    demandes.push_back(std::string(quoi) + " " + chemin.string());
    if (echoue) return tl::unexpected(ErreurSysteme{"aucun gestionnaire de fichiers"});
    return {};
  }
};

// Fake launcher. lancer records every launch, programme_voisin resolves any name under one fixed
// folder, and executer always fails.
class ProgrammesFactices final : public Programmes {
 public:
  bool editeur_present = true;
  // Each launch is the program path followed by every argument in brackets: program P with
  // argument A is recorded as "P [A]".
  std::vector<std::string> lances;

  ResultatSysteme<void> lancer(const fs::path& programme,
                               const std::vector<std::string>& arguments) override {
    std::string appel = programme.string();
    for (const auto& a : arguments) appel += " [" + a + "]";
    lances.push_back(appel);
    // The launch is recorded before the failure is returned, so a test still sees what was
    // attempted when the editor is absent.
    if (!editeur_present) return tl::unexpected(ErreurSysteme{"No such file or directory"});
    return {};
  }
  ResultatSysteme<int> executer(const fs::path&, const std::vector<std::string>&,
                                std::chrono::milliseconds) override {
    // No command tested here should run a program and wait on it, so any such call gets an error.
    return tl::unexpected(ErreurSysteme{"inattendu"});
  }
  // Never fails, so the editor always seems to be present beside the application; editeur_present
  // alone decides whether launching it works.
  ResultatSysteme<fs::path> programme_voisin(std::string_view nom) override {
    return fs::path("/opt/marbrevelle") / nom;
  }
};

// Each test gets a fresh folder from dossier_neuf and its own opener, so recorded requests never
// carry over between tests.
class CommandesFichiers : public ::testing::Test {
 protected:
  fs::path dossier = outils_test::dossier_neuf("commandes-fichiers");
  OuvreurFactice ouvreur;
};

TEST_F(CommandesFichiers, OuvrirUnDocumentOuUnDossier) {
  const fs::path docx = fichier(dossier / "Rapport Final.DOCX");
  fichier(dossier / "notes.markdown");
  // Surrounding whitespace is trimmed before the opener sees the path: "  /d/Rapport Final.DOCX\t"
  // arrives as "/d/Rapport Final.DOCX". An upper-case extension, a .markdown file and a plain
  // folder are all accepted.
  EXPECT_EQ(pseudo_ouvrir("  " + docx.string() + "\t", ouvreur), nul);
  EXPECT_EQ(pseudo_ouvrir((dossier / "notes.markdown").string(), ouvreur), nul);
  EXPECT_EQ(pseudo_ouvrir(dossier.string(), ouvreur), nul);
  EXPECT_EQ(ouvreur.demandes, (std::vector<std::string>{"ouvrir " + docx.string(),
                                                        "ouvrir " + (dossier / "notes.markdown").string(),
                                                        "ouvrir " + dossier.string()}));
  // When the opener fails, the command answers a fixed sentence and does not pass on the opener's
  // own message.
  ouvreur.echoue = true;
  EXPECT_EQ(pseudo_ouvrir(docx.string(), ouvreur),
            tl::unexpected(std::string("impossible d’ouvrir ce fichier.")));
}

// A missing path is reported as the caller typed it, trimmed but not made absolute. pseudo_ouvrir,
// pseudo_reveler and pseudo_ouvrir_dans_editeur all give the same message.
TEST_F(CommandesFichiers, CheminIntrouvableNommeTelQuIlEstDonne) {
  ProgrammesFactices programmes;
  // This relative path does not exist in the test's working directory.
  const std::string absent = "copies_fichiers_pseudo/7.md";
  const auto attendu = tl::unexpected(std::string("introuvable : copies_fichiers_pseudo/7.md"));
  EXPECT_EQ(pseudo_ouvrir(" " + absent + " ", ouvreur), attendu);
  EXPECT_EQ(pseudo_reveler(absent, ouvreur), attendu);
  EXPECT_EQ(pseudo_ouvrir_dans_editeur(absent, programmes, ouvreur), attendu);
  // A link whose target does not exist is reported as missing, not refused as a link.
  fs::create_symlink(dossier / "nulle-part.pdf", dossier / "lien-mort.pdf");
  EXPECT_EQ(pseudo_ouvrir((dossier / "lien-mort.pdf").string(), ouvreur),
            tl::unexpected("introuvable : " + (dossier / "lien-mort.pdf").string()));
  // Each of these refusals happens before any fake is called.
  EXPECT_TRUE(ouvreur.demandes.empty());
  EXPECT_TRUE(programmes.lances.empty());
}

// A shell script, an executable, a desktop launcher, a link to the script and a named pipe are
// each refused by both open and reveal. Reveal answers with its own explanation sentence.
TEST_F(CommandesFichiers, NiScriptNiProgrammeNiLienVersEux) {
  const fs::path script = fichier(dossier / "installer.sh", "#!/bin/sh\necho piège\n");
  const fs::path programme = fichier(dossier / "programme", "#!/bin/sh\n");
  ::chmod(programme.c_str(), 0755);
  const fs::path lanceur = fichier(dossier / "lanceur.desktop", "[Desktop Entry]\nExec=sh\n");
  // The link is named rapport.pdf, so its target, not its name, has to decide: the test expects it
  // to be refused like the script.
  fs::create_symlink(script, dossier / "rapport.pdf");
  ::mkfifo((dossier / "tube.txt").c_str(), 0600);
  // Each refused path is appended to the failure message, so a failing row names itself.
  for (const fs::path& refuse : {script, programme, lanceur, dossier / "rapport.pdf", dossier / "tube.txt"}) {
    EXPECT_EQ(pseudo_ouvrir(refuse.string(), ouvreur),
              tl::unexpected(std::string("impossible d’ouvrir ce fichier.")))
        << refuse;
    EXPECT_EQ(pseudo_reveler(refuse.string(), ouvreur),
              tl::unexpected(
                  std::string("ouverture de l'explorateur : l'application n'ouvre que les dossiers et les "
                              "documents qu'elle lit ou écrit")))
        << refuse;
  }
  // None of the refused paths ever reached the opener.
  EXPECT_TRUE(ouvreur.demandes.empty());
}

// Reveal accepts a document or a folder, and trims the trailing space after the folder path.
TEST_F(CommandesFichiers, RevelerDansLeGestionnaireDeFichiers) {
  const fs::path copie = fichier(dossier / "1.docx");
  EXPECT_EQ(pseudo_reveler(copie.string(), ouvreur), nul);
  EXPECT_EQ(pseudo_reveler(dossier.string() + " ", ouvreur), nul);
  EXPECT_EQ(ouvreur.demandes,
            (std::vector<std::string>{"révéler " + copie.string(), "révéler " + dossier.string()}));
  // Unlike pseudo_ouvrir, reveal keeps the opener's own message after the "ouverture de
  // l'explorateur : " prefix.
  ouvreur.echoue = true;
  EXPECT_EQ(pseudo_reveler(copie.string(), ouvreur),
            tl::unexpected(std::string("ouverture de l'explorateur : aucun gestionnaire de fichiers")));
}

TEST_F(CommandesFichiers, EditeurVoisinSinonApplicationInstallee) {
  const fs::path md = fichier(dossier / "1.md");
  const fs::path precedent = fs::current_path();
  // The working directory is moved into the test folder so that " 1.md" resolves to the fixture;
  // it is put back at the end.
  fs::current_path(dossier);
  ProgrammesFactices programmes;
  // A relative path reaches the editor absolute: it can never look like an option.
  EXPECT_EQ(pseudo_ouvrir_dans_editeur(" 1.md", programmes, ouvreur), nul);
  // The relative argument reaches the launched editor as the absolute path of the fixture, as its
  // single bracketed argument.
  EXPECT_EQ(programmes.lances,
            std::vector<std::string>{"/opt/marbrevelle/Marbrevelle [" + md.string() + "]"});
  EXPECT_TRUE(ouvreur.demandes.empty());

  // When the launch fails, the command falls back to asking the desktop to open the file with the
  // application named by the editor.
  programmes.editeur_present = false;
  ouvreur.application_installee = true;
  EXPECT_EQ(pseudo_ouvrir_dans_editeur("1.md", programmes, ouvreur), nul);
  EXPECT_EQ(ouvreur.demandes, std::vector<std::string>{"Marbrevelle " + md.string()});

  // When both the launch and the fallback fail, the answer is a fixed sentence, not the desktop's
  // "non installée".
  ouvreur.application_installee = false;
  EXPECT_EQ(pseudo_ouvrir_dans_editeur("1.md", programmes, ouvreur),
            tl::unexpected(std::string("Marbrevelle n’est pas installé sur cet ordinateur.")));
  fs::current_path(precedent);
}

// DonneesFixes supplies donnees as the data folder; the settings live in juge-local.json inside
// it. Setting application.echec makes finding that folder fail.
class CommandesReglages : public ::testing::Test {
 protected:
  fs::path donnees = outils_test::dossier_neuf("commandes-reglages") / "donnees";
  fs::path fichier_reglages = donnees / "juge-local.json";
  outils_test::DonneesFixes application{donnees};
};

// Reading with no settings file returns reglage_par_defaut() and creates no file. A data folder
// that cannot be found gives its reason after "répertoire de données : ".
TEST_F(CommandesReglages, SansFichierLesReglagesParDefautSansCreerLeFichier) {
  EXPECT_EQ(pseudo_juge(application), reglages::reglage_par_defaut());
  EXPECT_FALSE(fs::exists(fichier_reglages));
  application.echec = "aucun dossier";
  EXPECT_EQ(pseudo_juge(application), tl::unexpected(std::string("répertoire de données : aucun dossier")));
}

// Saving a draft accepts an empty model. It trims every field (" low " becomes "low") and derives
// the software label "ollama" from this endpoint.
TEST_F(CommandesReglages, BrouillonSansModeleEnregistreCommeNormalise) {
  const reglages::JugeLocal normalise{
      .endpoint = "http://127.0.0.1:11434/v1", .modele = "", .logiciel = "ollama", .effort = "low"};
  EXPECT_EQ(pseudo_juge_brouillon(
                application, {.endpoint = " http://127.0.0.1:11434/v1 ", .modele = "  ", .effort = " low "}),
            normalise);
  EXPECT_EQ(pseudo_juge(application), normalise);
  // The first 47 characters fix the file format: a JSON object indented by two spaces, with
  // "endpoint" as its first key.
  EXPECT_EQ(lire(fichier_reglages).substr(0, 47), "{\n  \"endpoint\": \"http://127.0.0.1:11434/v1\",\n  ");
}

// Refusals come in a fixed order: the endpoint and the parallel count are checked first, and the
// missing model last. A blank model on a good endpoint gets the model sentence; https with an
// empty model gets the endpoint sentence.
TEST_F(CommandesReglages, EnregistrerExigeUnModeleApresLesAutresVerifications) {
  ASSERT_TRUE(
      pseudo_juge_brouillon(application, {.endpoint = "http://127.0.0.1:1234/v1", .modele = "ancien"}));
  const std::string avant = lire(fichier_reglages);
  EXPECT_EQ(pseudo_juge_enregistrer(application, {.endpoint = "http://127.0.0.1:1234/v1", .modele = " \t "}),
            tl::unexpected(std::string("indiquez le nom de l'assistant, comme il s'affiche chez vous.")));
  EXPECT_EQ(pseudo_juge_enregistrer(application, {.endpoint = "https://x", .modele = ""}),
            tl::unexpected(
                std::string("l'adresse de l'assistant doit commencer par http:// (pas https). Un autre "
                            "ordinateur du réseau, un tunnel SSH ou WireGuard : c'est possible, et c'est "
                            "vous qui en êtes responsable.")));
  // A count of 17 is outside 1 to 16; a missing value means the normal setting.
  EXPECT_EQ(
      pseudo_juge_brouillon(application, {.endpoint = "http://h", .paralleles = 17}),
      tl::unexpected<std::string>(
          "le nombre d'appels en même temps doit être vide (réglage normal), ou un nombre entre 1 et 16."));
  // None of the refused calls changed the file saved before.
  EXPECT_EQ(lire(fichier_reglages), avant);

  // Saving trims " qwen " to "qwen", keeps paralleles = 2, and labels this endpoint "autre".
  EXPECT_EQ(pseudo_juge_enregistrer(application,
                                    {.endpoint = "http://h:8080", .modele = " qwen ", .paralleles = 2}),
            (reglages::JugeLocal{
                .endpoint = "http://h:8080", .modele = "qwen", .logiciel = "autre", .paralleles = 2}));
}

// The failure is injected at the rename step through the file system given to
// pseudo_juge_enregistrer. The file on disk must still hold what the first call saved, byte for
// byte.
TEST_F(CommandesReglages, EchecDEcritureGardeLeFichierPrecedent) {
  ASSERT_TRUE(
      pseudo_juge_brouillon(application, {.endpoint = "http://127.0.0.1:1234/v1", .modele = "ancien"}));
  const std::string avant = lire(fichier_reglages);
  outils_test::FichiersDefaillants defaillants;
  defaillants.echec_renommage = "périphérique plein";
  EXPECT_EQ(pseudo_juge_enregistrer(application, {.endpoint = "http://h", .modele = "nouveau"}, defaillants),
            tl::unexpected(std::string("impossible d'enregistrer l'assistant : périphérique plein")));
  EXPECT_EQ(lire(fichier_reglages), avant);
}

// As the interface calls them: by name, with JSON arguments, on the platform
// given to the bodies. The usual assistants' ports go to a fake assistant
// (1234) and to a port where nothing listens (11434), never to a real server
// of this machine.
class CommandesAiguillees : public ::testing::Test {
 protected:
  // The fake assistant answers every request with one model, "qwen3:8b". Port 1234 leads to it,
  // and 11434 to a port where nothing listens. The dispatcher gets fresh state and bodies wired to
  // the fakes, with 2-second connection and model-list timeouts.
  CommandesAiguillees() {
    assistant.repondre_avec(
        [](const std::string&) { return outils_test::reponse_http(200, R"({"data":[{"id":"qwen3:8b"}]})"); });
    reseau.ports = {{1234, assistant.port()}, {11434, outils_test::port_sans_ecoute()}};
    // Members are built in declaration order before this body runs, so every fake exists when the
    // dispatcher takes references to it.
    aiguilleur = std::make_unique<Aiguilleur>(
        outils_test::etat_neuf(dossier), recepteur, coquille,
        corps_de_l_application({.fichiers = fichiers,
                                .ouvreur = ouvreur,
                                .programmes = programmes,
                                .reseau = {&reseau, {.connexion = 2s, .lecture_modeles = 2s}}}));
  }

  // Returns the raw answer text, as the expected strings show: JSON on success, or "ERREUR "
  // followed by the message.
  std::string appeler(std::string_view nom, const std::string& arguments = "{}") {
    return outils_test::appeler(*aiguilleur, nom, arguments);
  }
  // A path as a JSON string.
  static std::string json(const fs::path& chemin) { return ecrire_json(chemin.string()); }

  fs::path dossier = outils_test::dossier_neuf("commandes-aiguillees");
  fs::path donnees = dossier / "donnees";
  outils_test::RecepteurEnregistreur recepteur;
  // The shell is rooted at donnees, and the settings rows below expect juge-local.json there.
  outils_test::CoquilleFactice coquille{donnees};
  // A failing file system with no failure set, given to the bodies, so another test can inject a
  // failure into commands called by name.
  outils_test::FichiersDefaillants fichiers;
  OuvreurFactice ouvreur;
  ProgrammesFactices programmes;
  outils_test::ServeurHttpFactice assistant;
  outils_test::ReseauRedirige reseau;
  // Declared last, so it is destroyed first, before the fakes it refers to.
  std::unique_ptr<Aiguilleur> aiguilleur;
};

TEST_F(CommandesAiguillees, ReponsesEtRefusDesDixCommandes) {
  const fs::path docx = fichier(dossier / "1.docx");
  const fs::path md = fichier(dossier / "1.md");
  const fs::path script = fichier(dossier / "installer.sh", "#!/bin/sh\n");
  const fs::path absent = dossier / "absent.pdf";
  // Unset optional fields come out as null; discovered models are an empty list.
  const std::string par_defaut =
      R"({"endpoint":"http://127.0.0.1:1234/v1","modele":"","logiciel":"lmstudio","max_jetons":null,)"
      R"("effort":null,"paralleles":null,"modeles_decouverts":[]})";
  // The draft row below sends ["b","a","b"] and gets back ["a","b"], sorted and without the
  // duplicate.
  const std::string brouillon =
      R"({"endpoint":"http://127.0.0.1:11434/v1","modele":"","logiciel":"ollama","max_jetons":null,)"
      R"("effort":"low","paralleles":null,"modeles_decouverts":["a","b"]})";
  // The sentence for the port where nothing listens.
  const std::string ne_repond_pas =
      R"({"joignable":false,"modeles":[],"message":"L'assistant ne répond pas. Est-il allumé ? L'adresse est-elle la bonne ?"})";
  struct Cas {
    std::string commande;
    std::string arguments;
    std::string attendu;
  };
  // In this order: the settings rows read what the earlier ones saved.
  const Cas cas[] = {
      {"pseudo_ouvrir", R"({"chemin":)" + json(" " + docx.string() + " ") + "}", "null"},
      {"pseudo_ouvrir", R"({"chemin":)" + json(script) + "}", "ERREUR impossible d’ouvrir ce fichier."},
      {"pseudo_ouvrir", R"({"chemin":)" + json(absent) + "}", "ERREUR introuvable : " + absent.string()},
      {"pseudo_reveler", R"({"chemin":)" + json(dossier) + "}", "null"},
      {"pseudo_reveler", R"({"chemin":)" + json(script) + "}",
       "ERREUR ouverture de l'explorateur : l'application n'ouvre que les dossiers et les documents qu'elle "
       "lit ou écrit"},
      {"pseudo_ouvrir_dans_editeur", R"({"chemin":)" + json(md) + "}", "null"},
      {"pseudo_ouvrir_dans_editeur", R"({"chemin":)" + json(absent) + "}",
       "ERREUR introuvable : " + absent.string()},
      {"pseudo_juge", "{}", par_defaut},
      {"pseudo_juge_brouillon",
       R"({"juge":{"endpoint":" http://127.0.0.1:11434/v1 ","modele":" ","effort":" low ",)"
       R"("modeles_decouverts":["b","a","b"]}})",
       brouillon},
      // The array form; the model is looked at after every other check.
      {"pseudo_juge_enregistrer", R"({"juge":["http://h:8080"," ","autre",null,null,null,[]]})",
       "ERREUR indiquez le nom de l'assistant, comme il s'affiche chez vous."},
      {"pseudo_juge_enregistrer", R"({"juge":{"endpoint":"https://h","modele":""}})",
       "ERREUR l'adresse de l'assistant doit commencer par http:// (pas https). Un autre ordinateur du "
       "réseau, un tunnel SSH ou WireGuard : c'est possible, et c'est vous qui en êtes responsable."},
      {"pseudo_juge_brouillon", R"({"juge":{"endpoint":"http://h/v1\r\nX-Injecte: oui","modele":"m"}})",
       "ERREUR l'adresse de l'assistant ne doit contenir ni retour à la ligne, ni tabulation, ni autre "
       "caractère de contrôle."},
      {"pseudo_juge", "{}", brouillon},
      {"pseudo_juge_enregistrer", R"({"juge":{"endpoint":"http://h:8080","modele":" qwen ","paralleles":2}})",
       R"({"endpoint":"http://h:8080","modele":"qwen","logiciel":"autre","max_jetons":null,"effort":null,)"
       R"("paralleles":2,"modeles_decouverts":[]})"},
      {"pseudo_notice", "{}", ecrire_json(texte_licences_donnees())},
      {"pseudo_limites", "{}",
       R"({"f1":"Un nom qui n'est pas dans votre liste restera visible dans les copies. L'app en propose trop plutôt que trop peu : retirer est facile, rattraper une oubli ne l'est pas.",)"
       R"("corpus":"Pour l'instant, l'app ne lit que le français. Un document dans une autre langue est refusé : les noms n'y seraient pas bien trouvés.",)"
       R"("os":"Fonctionne sur Mac, Windows et Linux.",)"
       R"("coffre":"La clé des vrais noms vit dans le dossier des copies, ouverte par une clé de restitution. Nouveau traitement vide la liste dans l'app, pas ce dossier. Fermer avant d'avoir confirmé les faux noms abandonne la liste — l'app le dit.",)"
       R"("lecture":"Word : le corps seulement. PowerPoint : les diapositives, pas les notes. PDF : la couche texte — un PDF scanné (photo de pages) est refusé. Pas les commentaires, en-têtes, ni propriétés cachées.",)"
       R"("juge":"L'app envoie le texte à l'assistant que VOUS avez choisi — pas chez nous. Cet ordinateur, le réseau local, un tunnel SSH ou WireGuard : c'est possible, et c'est vous qui en êtes responsable. Sans assistant allumé, la recherche ne part pas.",)"
       R"("responsable":"Cette application est une aide à la pseudonymisation, au sens du RGPD. Elle ne remplace pas une relecture attentive. Vous êtes responsable des données, de ce que vous en faites, et de leurs sauvegardes. Nous ne voyons pas vos fichiers. Le logiciel ne choisit pas votre base légale.",)"
       R"("conservation":"Les listes restent tant que vous les gardez. Rien n'est effacé tout seul à l'expiration."})"},
      // The probes never answer a sentence.
      {"pseudo_juge_sonder", R"({"endpoint":" http://127.0.0.1:1234/v1 "})",
       R"({"joignable":true,"modeles":["qwen3:8b"],"message":"Connexion réussie — 1 modèle disponible"})"},
      {"pseudo_juge_sonder", R"({"endpoint":"http://127.0.0.1:11434/v1"})", ne_repond_pas},
      {"pseudo_juge_sonder", R"({"endpoint":"  "})",
       R"({"joignable":false,"modeles":[],"message":"indiquez où se trouve votre assistant."})"},
      {"pseudo_juge_sonder", R"({"endpoint":"ftp://127.0.0.1"})",
       R"({"joignable":false,"modeles":[],"message":"L'adresse doit commencer par http:// (pas https)."})"},
      // A typed endpoint cannot add lines to the request either.
      {"pseudo_juge_sonder", R"({"endpoint":"http://127.0.0.1:1234/v1\nX-Injecte: oui"})",
       R"({"joignable":false,"modeles":[],"message":"L'assistant n'a pas répondu : REFUS : l'endpoint )"
       R"(\"http://127.0.0.1:1234/v1\\nX-Injecte: oui\" contient un caractère de contrôle (retour à la )"
       R"(ligne, tabulation…) : il ajouterait ses propres lignes à la requête."})"},
      {"pseudo_juge_autodetect", "{}", R"({"lmstudio":true,"ollama":false})"},
  };
  // On failure, the command name and its arguments are printed, so the failing row shows.
  for (const auto& c : cas)
    EXPECT_EQ(appeler(c.commande, c.arguments), c.attendu) << c.commande << " " << c.arguments;

  // Only the two accepted file rows reached the desktop fake, and only the editor row reached the
  // launcher.
  EXPECT_EQ(ouvreur.demandes,
            (std::vector<std::string>{"ouvrir " + docx.string(), "révéler " + dossier.string()}));
  EXPECT_EQ(programmes.lances,
            std::vector<std::string>{"/opt/marbrevelle/Marbrevelle [" + md.string() + "]"});
  // No request reaching the fake assistant carried the injected header line: the endpoint with a
  // control character was refused before any connection.
  for (const auto& requete : assistant.requetes()) EXPECT_EQ(requete.find("X-Injecte"), std::string::npos);
  // The last request the fake received is a bare GET of /v1/models, carrying only Host and
  // Connection: close.
  EXPECT_EQ(assistant.derniere_requete(),
            "GET /v1/models HTTP/1.1\r\nHost: 127.0.0.1:1234\r\nConnection: close\r\n\r\n");
}

TEST_F(CommandesAiguillees, LesReglagesSontLusEtEcritsParLeSystemeDeFichiersDonne) {
  // rfind("{", 0) == 0 checks that the answer starts with "{", a JSON object rather than "ERREUR
  // ...".
  ASSERT_EQ(
      appeler("pseudo_juge_brouillon", R"({"juge":{"endpoint":"http://h","modele":"ancien"}})").rfind("{", 0),
      0u);
  const std::string avant = lire(donnees / "juge-local.json");
  // Renaming fails inside the file system given to the dispatcher, so the command called by name
  // leaves the earlier file intact.
  fichiers.echec_renommage = "périphérique plein";
  EXPECT_EQ(appeler("pseudo_juge_enregistrer", R"({"juge":{"endpoint":"http://h","modele":"nouveau"}})"),
            "ERREUR impossible d'enregistrer l'assistant : périphérique plein");
  EXPECT_EQ(lire(donnees / "juge-local.json"), avant);
  // Once creating the data folder fails, even reading the settings fails. pseudo_inventorier gives
  // the same answer, which shows that it goes through the same failing file system.
  fichiers.echec_dossiers = "lecture seule";
  EXPECT_EQ(appeler("pseudo_juge"), "ERREUR création du répertoire : lecture seule");
  EXPECT_EQ(appeler("pseudo_inventorier", R"({"chemin":"/d"})"),
            "ERREUR création du répertoire : lecture seule");
}

}  // namespace
}  // namespace pseudonymisation::commandes
