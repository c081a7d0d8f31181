// The file, settings, notice, limits and probe commands, called directly with
// their argument values; the desktop and the programs are fakes.
#include "commandes/commandes_assistant.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "json/json.hpp"
#include "notice/notice.hpp"
#include "outils/dossiers.hpp"
#include "outils/fichiers_defaillants.hpp"
#include "outils/reseau_redirige.hpp"
#include "outils/serveur_http_factice.hpp"

namespace pseudonymisation::commandes {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path fichier(const fs::path& chemin, std::string_view contenu = "x") {
  std::ofstream(chemin) << contenu;
  return chemin;
}

std::string lire(const fs::path& chemin) { return fichiers_du_systeme().lire(chemin).value_or("(absent)"); }

class OuvreurFactice final : public Ouvreur {
 public:
  std::vector<std::string> demandes;
  bool echoue = false;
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

class ProgrammesFactices final : public Programmes {
 public:
  bool editeur_present = true;
  std::vector<std::string> lances;

  ResultatSysteme<void> lancer(const fs::path& programme,
                               const std::vector<std::string>& arguments) override {
    std::string appel = programme.string();
    for (const auto& a : arguments) appel += " [" + a + "]";
    lances.push_back(appel);
    if (!editeur_present) return tl::unexpected(ErreurSysteme{"No such file or directory"});
    return {};
  }
  ResultatSysteme<int> executer(const fs::path&, const std::vector<std::string>&,
                                std::chrono::milliseconds) override {
    return tl::unexpected(ErreurSysteme{"inattendu"});
  }
  ResultatSysteme<fs::path> programme_voisin(std::string_view nom) override {
    return fs::path("/opt/marbrevelle") / nom;
  }
};

class CommandesFichiers : public ::testing::Test {
 protected:
  fs::path dossier = outils_test::dossier_neuf("commandes-fichiers");
  OuvreurFactice ouvreur;
};

TEST_F(CommandesFichiers, OuvrirUnDocumentOuUnDossier) {
  const fs::path docx = fichier(dossier / "Rapport Final.DOCX");
  fichier(dossier / "notes.markdown");
  EXPECT_EQ(pseudo_ouvrir("  " + docx.string() + "\t", ouvreur), "null");
  EXPECT_EQ(pseudo_ouvrir((dossier / "notes.markdown").string(), ouvreur), "null");
  EXPECT_EQ(pseudo_ouvrir(dossier.string(), ouvreur), "null");
  EXPECT_EQ(ouvreur.demandes, (std::vector<std::string>{"ouvrir " + docx.string(),
                                                        "ouvrir " + (dossier / "notes.markdown").string(),
                                                        "ouvrir " + dossier.string()}));
  ouvreur.echoue = true;
  EXPECT_EQ(pseudo_ouvrir(docx.string(), ouvreur),
            tl::unexpected(std::string("impossible d’ouvrir ce fichier.")));
}

TEST_F(CommandesFichiers, CheminIntrouvableNommeTelQuIlEstDonne) {
  ProgrammesFactices programmes;
  const std::string absent = "copies_fichiers_pseudo/7.md";
  const auto attendu = tl::unexpected(std::string("introuvable : copies_fichiers_pseudo/7.md"));
  EXPECT_EQ(pseudo_ouvrir(" " + absent + " ", ouvreur), attendu);
  EXPECT_EQ(pseudo_reveler(absent, ouvreur), attendu);
  EXPECT_EQ(pseudo_ouvrir_dans_editeur(absent, programmes, ouvreur), attendu);
  fs::create_symlink(dossier / "nulle-part.pdf", dossier / "lien-mort.pdf");
  EXPECT_EQ(pseudo_ouvrir((dossier / "lien-mort.pdf").string(), ouvreur),
            tl::unexpected("introuvable : " + (dossier / "lien-mort.pdf").string()));
  EXPECT_TRUE(ouvreur.demandes.empty());
  EXPECT_TRUE(programmes.lances.empty());
}

TEST_F(CommandesFichiers, NiScriptNiProgrammeNiLienVersEux) {
  const fs::path script = fichier(dossier / "installer.sh", "#!/bin/sh\necho piège\n");
  const fs::path programme = fichier(dossier / "programme", "#!/bin/sh\n");
  ::chmod(programme.c_str(), 0755);
  const fs::path lanceur = fichier(dossier / "lanceur.desktop", "[Desktop Entry]\nExec=sh\n");
  fs::create_symlink(script, dossier / "rapport.pdf");
  ::mkfifo((dossier / "tube.txt").c_str(), 0600);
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
  EXPECT_TRUE(ouvreur.demandes.empty());
}

TEST_F(CommandesFichiers, RevelerDansLeGestionnaireDeFichiers) {
  const fs::path copie = fichier(dossier / "1.docx");
  EXPECT_EQ(pseudo_reveler(copie.string(), ouvreur), "null");
  EXPECT_EQ(pseudo_reveler(dossier.string() + " ", ouvreur), "null");
  EXPECT_EQ(ouvreur.demandes,
            (std::vector<std::string>{"révéler " + copie.string(), "révéler " + dossier.string()}));
  ouvreur.echoue = true;
  EXPECT_EQ(pseudo_reveler(copie.string(), ouvreur),
            tl::unexpected(std::string("ouverture de l'explorateur : aucun gestionnaire de fichiers")));
}

TEST_F(CommandesFichiers, EditeurVoisinSinonApplicationInstallee) {
  const fs::path md = fichier(dossier / "1.md");
  const fs::path precedent = fs::current_path();
  fs::current_path(dossier);
  ProgrammesFactices programmes;
  // A relative path reaches the editor absolute: it can never look like an option.
  EXPECT_EQ(pseudo_ouvrir_dans_editeur(" 1.md", programmes, ouvreur), "null");
  EXPECT_EQ(programmes.lances,
            std::vector<std::string>{"/opt/marbrevelle/Marbrevelle [" + md.string() + "]"});
  EXPECT_TRUE(ouvreur.demandes.empty());

  programmes.editeur_present = false;
  ouvreur.application_installee = true;
  EXPECT_EQ(pseudo_ouvrir_dans_editeur("1.md", programmes, ouvreur), "null");
  EXPECT_EQ(ouvreur.demandes, std::vector<std::string>{"Marbrevelle " + md.string()});

  ouvreur.application_installee = false;
  EXPECT_EQ(pseudo_ouvrir_dans_editeur("1.md", programmes, ouvreur),
            tl::unexpected(std::string("Marbrevelle n’est pas installé sur cet ordinateur.")));
  fs::current_path(precedent);
}

class CommandesReglages : public ::testing::Test {
 protected:
  fs::path donnees = outils_test::dossier_neuf("commandes-reglages") / "donnees";
  fs::path fichier_reglages = donnees / "juge-local.json";
};

TEST_F(CommandesReglages, SansFichierLesReglagesParDefautSansCreerLeFichier) {
  EXPECT_EQ(
      pseudo_juge(donnees),
      R"({"endpoint":"http://127.0.0.1:1234/v1","modele":"","logiciel":"lmstudio","max_jetons":null,"effort":null,"paralleles":null,"modeles_decouverts":[]})");
  EXPECT_FALSE(fs::exists(fichier_reglages));
  EXPECT_EQ(pseudo_juge(tl::unexpected(std::string("aucun dossier"))),
            tl::unexpected(std::string("répertoire de données : aucun dossier")));
}

TEST_F(CommandesReglages, BrouillonSansModeleEnregistreCommeNormalise) {
  const reglages::JugeLocal juge{
      .endpoint = " http://127.0.0.1:11434/v1 ", .modele = "  ", .effort = " low "};
  const std::string normalise =
      R"({"endpoint":"http://127.0.0.1:11434/v1","modele":"","logiciel":"ollama","max_jetons":null,"effort":"low","paralleles":null,"modeles_decouverts":[]})";
  EXPECT_EQ(pseudo_juge_brouillon(donnees, juge), normalise);
  EXPECT_EQ(pseudo_juge(donnees), normalise);
  EXPECT_EQ(lire(fichier_reglages).substr(0, 47), "{\n  \"endpoint\": \"http://127.0.0.1:11434/v1\",\n  ");
}

TEST_F(CommandesReglages, EnregistrerExigeUnModeleApresLesAutresVerifications) {
  ASSERT_TRUE(pseudo_juge_brouillon(donnees, {.endpoint = "http://127.0.0.1:1234/v1", .modele = "ancien"}));
  const std::string avant = lire(fichier_reglages);
  EXPECT_EQ(pseudo_juge_enregistrer(donnees, {.endpoint = "http://127.0.0.1:1234/v1", .modele = " \t "}),
            tl::unexpected(std::string("indiquez le nom de l'assistant, comme il s'affiche chez vous.")));
  EXPECT_EQ(pseudo_juge_enregistrer(donnees, {.endpoint = "https://x", .modele = ""}),
            tl::unexpected(
                std::string("l'adresse de l'assistant doit commencer par http:// (pas https). Un autre "
                            "ordinateur du réseau, un tunnel SSH ou WireGuard : c'est possible, et c'est "
                            "vous qui en êtes responsable.")));
  EXPECT_EQ(
      pseudo_juge_brouillon(donnees, {.endpoint = "http://h", .paralleles = 17}),
      tl::unexpected<std::string>(
          "le nombre d'appels en même temps doit être vide (réglage normal), ou un nombre entre 1 et 16."));
  EXPECT_EQ(lire(fichier_reglages), avant);

  EXPECT_EQ(
      pseudo_juge_enregistrer(donnees, {.endpoint = "http://h:8080", .modele = " qwen ", .paralleles = 2}),
      R"({"endpoint":"http://h:8080","modele":"qwen","logiciel":"autre","max_jetons":null,"effort":null,"paralleles":2,"modeles_decouverts":[]})");
}

TEST_F(CommandesReglages, EchecDEcritureGardeLeFichierPrecedent) {
  ASSERT_TRUE(pseudo_juge_brouillon(donnees, {.endpoint = "http://127.0.0.1:1234/v1", .modele = "ancien"}));
  const std::string avant = lire(fichier_reglages);
  outils_test::FichiersDefaillants defaillants;
  defaillants.echec_renommage = "périphérique plein";
  EXPECT_EQ(pseudo_juge_enregistrer(donnees, {.endpoint = "http://h", .modele = "nouveau"}, defaillants),
            tl::unexpected(std::string("impossible d'enregistrer l'assistant : périphérique plein")));
  EXPECT_EQ(lire(fichier_reglages), avant);
}

TEST(CommandesTextes, NoticeEtLimites) {
  EXPECT_EQ(lire_json<std::string>(pseudo_notice()).value_or(""), texte_licences_donnees());
  EXPECT_EQ(
      pseudo_limites(),
      R"({"f1":"Un nom qui n'est pas dans votre liste restera visible dans les copies. L'app en propose trop plutôt que trop peu : retirer est facile, rattraper une oubli ne l'est pas.",)"
      R"("corpus":"Pour l'instant, l'app ne lit que le français. Un document dans une autre langue est refusé : les noms n'y seraient pas bien trouvés.",)"
      R"("os":"Fonctionne sur Mac, Windows et Linux.",)"
      R"("coffre":"La clé des vrais noms vit dans le dossier des copies, ouverte par une clé de restitution. Nouveau traitement vide la liste dans l'app, pas ce dossier. Fermer avant d'avoir confirmé les faux noms abandonne la liste — l'app le dit.",)"
      R"("lecture":"Word : le corps seulement. PowerPoint : les diapositives, pas les notes. PDF : la couche texte — un PDF scanné (photo de pages) est refusé. Pas les commentaires, en-têtes, ni propriétés cachées.",)"
      R"("juge":"L'app envoie le texte à l'assistant que VOUS avez choisi — pas chez nous. Cet ordinateur, le réseau local, un tunnel SSH ou WireGuard : c'est possible, et c'est vous qui en êtes responsable. Sans assistant allumé, la recherche ne part pas.",)"
      R"("responsable":"Cette application est une aide à la pseudonymisation, au sens du RGPD. Elle ne remplace pas une relecture attentive. Vous êtes responsable des données, de ce que vous en faites, et de leurs sauvegardes. Nous ne voyons pas vos fichiers. Le logiciel ne choisit pas votre base légale.",)"
      R"("conservation":"Les listes restent tant que vous les gardez. Rien n'est effacé tout seul à l'expiration."})");
}

TEST(CommandesSondes, JamaisUnePhraseDErreur) {
  outils_test::ServeurHttpFactice serveur;
  serveur.ajouter(outils_test::reponse_http(200, R"({"data":[{"id":"qwen3:8b"}]})"));
  EXPECT_EQ(
      pseudo_juge_sonder(" " + serveur.endpoint() + " "),
      R"({"joignable":true,"modeles":["qwen3:8b"],"message":"Connexion réussie — 1 modèle disponible"})");
  EXPECT_EQ(pseudo_juge_sonder(""),
            R"({"joignable":false,"modeles":[],"message":"indiquez où se trouve votre assistant."})");
  EXPECT_EQ(
      pseudo_juge_sonder("ftp://127.0.0.1"),
      R"({"joignable":false,"modeles":[],"message":"L'adresse doit commencer par http:// (pas https)."})");

  outils_test::ReseauRedirige reseau;
  reseau.ports = {{1234, outils_test::port_sans_ecoute()}, {11434, serveur.port()}};
  serveur.ajouter(outils_test::reponse_http(200, R"({"data":[]})"));
  EXPECT_EQ(pseudo_juge_autodetect({&reseau, {}}), R"({"lmstudio":false,"ollama":true})");
}

}  // namespace
}  // namespace pseudonymisation::commandes
