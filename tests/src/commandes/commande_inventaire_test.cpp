// pseudo_inventorier through the dispatcher, against a fake assistant on the
// loopback named in the saved settings: a generated folder of French
// documents gives its rows, counters, doubts and progress events, and the
// list it proposes, made into a table, finds every spelling of every person
// in those documents. Also its refusals, and "Arrêter".
#include "commandes/commande_inventaire.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chiffrement/cles_forcees.hpp"
#include "commandes/aiguilleur.hpp"
#include "correspondance/preparation.hpp"
#include "depot/lien_session.hpp"
#include "gazetteer/gazetteer.hpp"
#include "gazetteer/mentions.hpp"
#include "ingestion/lecture_source.hpp"
#include "outils/aiguillage.hpp"
#include "outils/assistant_inventaire.hpp"
#include "outils/dossier_francais.hpp"
#include "outils/dossier_temporaire.hpp"
#include "outils/processus_fils.hpp"
#include "outils/serveur_http_factice.hpp"
#include "unicode/positions.hpp"

namespace pseudonymisation::commandes {
namespace {

namespace fs = std::filesystem;
using outils_test::appeler;
using outils_test::demande_sur;
using outils_test::exiger;
using outils_test::reponse_assistant;

// The refusal given when the saved settings name no assistant; the first test gets it for a
// missing path, so the settings are checked before the path is looked up.
const std::string reglages_a_ouvrir =
    "ERREUR ouvrez les réglages et branchez votre assistant (LM Studio ou Ollama), puis revenez.";

// Each test gets its own folder, a receiver that records progress events, a fake shell whose data
// lives under "donnees", a fake HTTP server and a dispatcher built on a fresh state in that
// folder.
class CommandeInventaire : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so the folder, receiver, shell and server
  // already exist when the dispatcher is built here.
  void SetUp() override {
    aiguilleur_ = std::make_unique<Aiguilleur>(outils_test::etat_neuf(dossier_), recepteur_, coquille_);
  }
  // The dispatcher is released before its folder is removed, so the removal comes after everything
  // it set up is gone.
  void TearDown() override {
    aiguilleur_.reset();
    fs::remove_all(dossier_);
  }

  // Saves judge settings pointing at `endpoint` with the model "modele-essai"; the
  // generated-folder test checks that every request names that model. ASSERT_TRUE here only leaves
  // this helper, not the calling test.
  void enregistrer_assistant(const std::string& endpoint) {
    const reglages::JugeLocal juge{.endpoint = endpoint, .modele = "modele-essai", .logiciel = "autre"};
    ASSERT_TRUE(reglages::enregistrer_reglage_juge(coquille_, juge));
  }
  // The path is padded with blanks on both sides, so every call also checks that the command trims
  // it: the first test expects the bare path as the kept source.
  std::string inventorier(const fs::path& chemin) {
    return appeler(*aiguilleur_, "pseudo_inventorier",
                   ecrire_json(std::map<std::string, std::string>{{"chemin", "  " + chemin.string() + " "}}));
  }
  // When the state names no source, it returns "(aucune) " followed by the raw state, so a failed
  // comparison shows the whole state; the first test compares against that same text to assert
  // that nothing was kept.
  std::string source_de_la_session() {
    const std::string etat = appeler(*aiguilleur_, "pseudo_etat");
    const auto vue = lire_json<VueEtat>(etat);
    return vue && vue->chemin_source ? *vue->chemin_source : "(aucune) " + etat;
  }
  // The source as the session link on disk keeps it.
  std::string source_du_lien() {
    // Both the read and the link it holds may be absent, and a link may carry no source; all three
    // cases give "(aucune)".
    auto lien = depot::lire_lien_session(coquille_);
    if (!lien || !*lien || !(*lien)->chemin_source) return "(aucune)";
    return (*lien)->chemin_source->string();
  }
  // Each recorded event must be a "pseudo-avancement" one; only their payloads are returned, in
  // the order received.
  std::vector<std::string> evenements() {
    std::vector<std::string> charges;
    for (const auto& [nom, charge] : recepteur_.evenements()) {
      EXPECT_EQ(nom, "pseudo-avancement");
      charges.push_back(charge);
    }
    return charges;
  }

  // The folder name carries the running test's name, so two tests never work in the same folder.
  fs::path dossier_ = outils_test::dossier_neuf(
      std::string("commande-inventaire-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  outils_test::RecepteurEnregistreur recepteur_;
  outils_test::CoquilleFactice coquille_{dossier_ / "donnees"};
  // Held in an optional built in place so the generated-folder test can stop the server before it
  // starts a child process.
  std::optional<outils_test::ServeurHttpFactice> serveur_{std::in_place};
  // Held by pointer so it can be built in SetUp, after the shell, and released before the folder
  // is removed or a child process starts.
  std::unique_ptr<Aiguilleur> aiguilleur_;
};

TEST_F(CommandeInventaire, LaSourceEstRetenueAvantLesRefus) {
  // A path made only of blanks is refused before any source is recorded.
  EXPECT_EQ(appeler(*aiguilleur_, "pseudo_inventorier", R"({"chemin":" \t"})"),
            "ERREUR choisissez un fichier ou un dossier.");
  // After that refusal the state names no source, so the helper's fallback text equals "(aucune) "
  // plus the state.
  EXPECT_EQ(source_de_la_session(), "(aucune) " + appeler(*aiguilleur_, "pseudo_etat"));

  // No settings file: the defaults name no model.
  const fs::path absent = dossier_ / "absent";
  // With no settings file this refusal wins over the missing path, yet the path is still kept,
  // both in the session and in its link on disk.
  EXPECT_EQ(inventorier(absent), reglages_a_ouvrir);
  EXPECT_EQ(source_de_la_session(), absent.string());
  EXPECT_EQ(source_du_lien(), absent.string());

  enregistrer_assistant(serveur_->endpoint());
  const fs::path autre = dossier_ / "autre absent";
  // With an assistant saved, the missing path is the refusal, and the new path replaces the
  // previous source.
  EXPECT_EQ(inventorier(autre), "ERREUR ce chemin n'existe pas : " + autre.string());
  EXPECT_EQ(source_de_la_session(), autre.string());
  EXPECT_EQ(source_du_lien(), autre.string());
  // Neither refusal sends a progress event or reaches the assistant.
  EXPECT_TRUE(recepteur_.evenements().empty());
  EXPECT_TRUE(serveur_->requetes().empty());
}

TEST_F(CommandeInventaire, ArreterFinitLInventaireEnCoursMaisPasLeSuivant) {
  std::ofstream(dossier_ / "courrier.txt")
      << "Le courrier de Clémence Vautrin et de Gérald Fontanel est arrivé.";
  enregistrer_assistant(serveur_->endpoint());
  // One call at a time makes the count of requests exact: an interruption during the first answer
  // must leave no second request.
  reglages::JugeLocal un_a_la_fois = *reglages::lire_reglage_juge(coquille_);
  un_a_la_fois.paralleles = 1;
  ASSERT_TRUE(reglages::enregistrer_reglage_juge(coquille_, un_a_la_fois));

  // A request made before the command starts is not its own.
  EXPECT_EQ(appeler(*aiguilleur_, "pseudo_interrompre"), "null");
  serveur_->repondre_avec(
      [](const std::string&) { return reponse_assistant(outils_test::verdict_personne_f); });
  const std::string premier = inventorier(dossier_ / "courrier.txt");
  // Every group answered as a woman: the run gives a proposal whose counters start with one file.
  EXPECT_TRUE(premier.starts_with(R"({"fichiers":1,)")) << premier;

  // "Arrêter" pressed while the assistant answers the first group.
  serveur_->repondre_avec([this](const std::string&) {
    appeler(*aiguilleur_, "pseudo_interrompre");
    return reponse_assistant(outils_test::verdict_personne_f);
  });
  const std::size_t avant = serveur_->requetes().size();
  // The run stops with a refusal after exactly one more request, and the earlier interruption did
  // not stop it from running.
  EXPECT_EQ(inventorier(dossier_ / "courrier.txt"), "ERREUR traitement arrêté.");
  EXPECT_EQ(serveur_->requetes().size(), avant + 1);
}

using Personne = outils_test::PersonneDuDossier;
// The persons written into the generated folder; each has a full name, a surname alone, a
// misspelling and a gender.
const std::vector<Personne>& personnes = outils_test::personnes_du_dossier();

// A verdict in JSON that zones.txt also contains; the assistant's answer on "Modèle Kappa" is this
// same text behind a prefix, and it ends up doubted as unreliable.
const std::string objet_recopie = R"({"identite": false})";

// The assistant as a script: persons and the company as they are, the other
// capitalised words common, and four groups answered in ways that cannot be trusted.
outils_test::ReponseScriptee assistant_du_dossier(const std::string& requete) {
  // Persons are checked first and answered by gender; the four doubtful names get, in turn, two
  // contradictory verdicts, a truncated one flagged "length", a verdict behind a prefix, and an
  // ambiguous verdict.
  for (const Personne& p : personnes) {
    if (demande_sur(requete, p.nom_complet)) {
      return reponse_assistant(p.feminin ? outils_test::verdict_personne_f : outils_test::verdict_personne_m);
    }
  }
  if (demande_sur(requete, "Ravelin Conseil")) return reponse_assistant(outils_test::verdict_organisation);
  if (demande_sur(requete, "Plan Orsec")) {
    return reponse_assistant(
        R"(D'abord {"identite": false}, puis {"identite": true, "categorie": "personne"}.)");
  }
  // The only truncated answer: it is the one that the proposal counts in `coupes_budget` and calls
  // unreadable.
  if (demande_sur(requete, "Zone Ouest")) return reponse_assistant(R"({"identite": tr)", "length");
  if (demande_sur(requete, "Modèle Kappa")) return reponse_assistant("Réponse : " + objet_recopie);
  if (demande_sur(requete, "Rivière Blanche")) return reponse_assistant(outils_test::verdict_ambigu);
  return reponse_assistant(outils_test::verdict_mot_courant);
}

// Turns a proposed entry into a table row with no sector; any category other than "organisation"
// becomes a person, and any gender other than "feminin" or "masculin" becomes unknown.
LigneSaisie ligne_de(const SaisieEntree& e) {
  return {.code = e.code,
          .formes_reelles = e.formes,
          .formes_douteuses = e.formes_douteuses,
          .secteur = std::nullopt,
          .categorie = e.categorie == "organisation" ? Categorie::Organisation : Categorie::Personne,
          .genre = e.genre == "feminin"    ? Genre::Feminin
                   : e.genre == "masculin" ? Genre::Masculin
                                           : Genre::Inconnu};
}

// In a child process (the forced key is process-wide): the rows made into a
// table, whose mention scan must find every spelling of every person in the
// documents of `source`.
void retrouver_chaque_graphie(const std::vector<LigneSaisie>& lignes, const fs::path& source,
                              const std::map<std::string, std::string>& code_de,
                              const fs::path& chemin_table) {
  // A fixed key is forced for the folder "dossier-local"; since that key holds for the whole
  // process, this runs only in a child.
  std::array<std::uint8_t, taille_cle> octets{};
  octets.fill(3);
  forcer_cle("dossier-local", Cle(octets));
  RapportMuet muet;
  auto facade = preparer_table("dossier-local", lignes, ModeTable::Realistes, chemin_table, muet, 7);
  // When the preparation fails, the child stops with the error's message.
  exiger(facade.has_value(), facade ? "" : facade.error().message());
  // Each spelling belongs to one row only, so no disputed group is expected.
  exiger(facade->groupes.empty(), "aucune graphie disputée");
  const Gazetteer gazetteer = construire_gazetteer(entrees_gazetteer(facade->table.entrees), {}, {});
  std::map<std::string, std::set<std::string>> trouvees;  // code → texts of its mentions
  // Only the four readable documents are scanned; annexe.odt holds nothing readable.
  for (const char* nom : {"courrier.txt", "compte_rendu.md", "note.docx", "zones.txt"}) {
    const auto document = lire_source(source / nom);
    exiger(document.has_value(), nom);
    for (const Mention& m : reperer_mentions(gazetteer, document->texte)) {
      // Keeps the exact text covered by each mention, under the code that the gazetteer gave it.
      trouvees[m.code].insert(std::string(sous_texte(document->texte, m.debut, m.fin)));
    }
  }
  // A spelling only has to appear inside some mention text of its person, not equal it: a mention
  // can be longer than the spelling, as a full name is longer than the surname inside it.
  for (const Personne& personne : personnes) {
    const std::string& code = code_de.at(personne.nom_complet);
    for (const std::string& graphie : {personne.nom_complet, personne.nom_seul, personne.faute}) {
      const auto& textes = trouvees[code];
      exiger(std::any_of(textes.begin(), textes.end(),
                         [&](const std::string& t) { return t.find(graphie) != std::string::npos; }),
             code + " : " + graphie);
    }
  }
}

TEST_F(CommandeInventaire, UnDossierGenereDonneSesLignesSesDoutesEtUneTableQuiRetrouveChaqueGraphie) {
  const fs::path source = dossier_ / "dossier client";
  fs::create_directories(source);
  // Writing the French documents needs pandoc; the message says where it gets installed.
  ASSERT_TRUE(outils_test::ecrire_dossier_francais(source)) << "pandoc (scripts/installer-dependances.sh)";
  // Adds the company, written twice, and the four names the scripted assistant answers badly.
  std::ofstream(source / "zones.txt")
      << "Le Plan Orsec est déclenché pour la Zone Ouest, près de la Rivière Blanche.\n"
         "Le dossier est suivi par la société Ravelin Conseil, puis relu chez Ravelin Conseil.\n"
         "Le Modèle Kappa porte la mention " +
             objet_recopie + " en marge.\n";
  // A file with the .odt extension and only two bytes in it: it counts as the one file set aside,
  // next to the four that are read.
  std::ofstream(source / "annexe.odt") << "PK";

  enregistrer_assistant(serveur_->endpoint());
  serveur_->repondre_avec(assistant_du_dossier);
  const std::string reponse = inventorier(source);
  const auto p = lire_json<PropositionInventaire>(reponse);
  ASSERT_TRUE(p) << reponse;

  EXPECT_EQ(p->fichiers, 4u);
  EXPECT_EQ(p->ignores, 1u);
  EXPECT_TRUE(p->hors_langue.empty());
  // One call per group, each to the endpoint saved in the settings.
  const std::vector<std::string> requetes = serveur_->requetes();
  // One request for each group that the proposal reports.
  EXPECT_EQ(p->groupes, requetes.size());
  for (const std::string& r : requetes) EXPECT_NE(r.find(R"("model":"modele-essai")"), std::string::npos);
  // Five identities: the four persons and the company.
  EXPECT_EQ(p->identites, 5u);
  EXPECT_FALSE(p->table_vide);
  EXPECT_EQ(p->ambigues, 4u);
  EXPECT_EQ(p->basculees, 0u);
  // Five identities and four doubts make nine groups; every other group was answered as a common
  // word.
  EXPECT_EQ(p->mots_communs, p->groupes - 9);
  EXPECT_EQ(p->echecs_appel, 0u);
  // Only the "Zone Ouest" answer was cut short.
  EXPECT_EQ(p->coupes_budget, 1u);

  std::map<std::string, std::string> pourquoi;
  // Keyed by the first form of each doubt, so the check does not depend on the order of the
  // doubts.
  for (const auto& doute : p->a_verifier) pourquoi[doute.formes.front()] = doute.pourquoi;
  EXPECT_EQ(pourquoi,
            (std::map<std::string, std::string>{
                {"Modèle Kappa", "La réponse de l'assistant n'était pas fiable. C'est à vous de décider."},
                {"Plan Orsec", "L'assistant s'est contredit. C'est à vous de décider."},
                {"Rivière Blanche", "L'assistant n'a pas pu dire si c'est quelqu'un à protéger."},
                {"Zone Ouest", "L'assistant a répondu de façon illisible."},
            }));

  // P1 to P4 and O1, most mentioned first; every spelling in its person's row.
  ASSERT_EQ(p->entrees.size(), 5u);
  // Filled here and handed to the child, which looks up each person's code from it.
  std::map<std::string, std::string> code_de;  // full name → code
  for (const Personne& personne : personnes) {
    // A person's row is the one listing its full name among its forms.
    const auto e = std::find_if(p->entrees.begin(), p->entrees.end(), [&](const SaisieEntree& s) {
      return std::count(s.formes.begin(), s.formes.end(), personne.nom_complet) > 0;
    });
    ASSERT_NE(e, p->entrees.end()) << personne.nom_complet;
    code_de[personne.nom_complet] = e->code;
    EXPECT_EQ(e->categorie, "personne");
    EXPECT_EQ(e->genre, personne.feminin ? "feminin" : "masculin");
    for (const std::string& graphie : {personne.nom_seul, personne.faute}) {
      // Each of the other two spellings appears exactly once, so no spelling is lost or repeated
      // when groups merge.
      EXPECT_EQ(std::count(e->formes.begin(), e->formes.end(), graphie), 1) << graphie;
    }
    EXPECT_TRUE(e->formes_douteuses.empty());
  }
  std::vector<std::string> codes;
  for (const SaisieEntree& e : p->entrees) codes.push_back(e.code);
  std::sort(codes.begin(), codes.end());
  // Sorted, because the order of the entries follows how often each name is mentioned, which this
  // test does not fix.
  EXPECT_EQ(codes, (std::vector<std::string>{"O1", "P1", "P2", "P3", "P4"}));
  const auto societe = std::find_if(p->entrees.begin(), p->entrees.end(),
                                    [](const SaisieEntree& e) { return e.code == "O1"; });
  ASSERT_NE(societe, p->entrees.end());
  // The company occurs twice but is spelled only one way.
  EXPECT_EQ(societe->formes, std::vector<std::string>{"Ravelin Conseil"});
  EXPECT_EQ(societe->categorie, "organisation");

  // The events the interface receives: the hidden lines (paths, endpoint) never among them.
  const std::vector<std::string> recus = evenements();
  const std::string n = std::to_string(p->groupes);
  // Eight events before the groups, one per group, and one at the end: nine fixed events plus n.
  ASSERT_EQ(recus.size(), 9 + p->groupes);
  EXPECT_EQ(recus[0], R"({"etape":"Lecture du dossier","rang":1,"sur":4})");
  EXPECT_EQ(recus[1], R"j({"apercu":"4 fichier(s) lu(s), 1 écarté(s)"})j");
  // The count of words set aside depends on the heuristic, so only the two ends of this event are
  // checked.
  EXPECT_TRUE(recus[2].starts_with(R"({"apercu":")") &&
              recus[2].ends_with(R"( écartée(s) par heuristique"})"))
      << recus[2];
  EXPECT_EQ(recus[3], R"({"etape":"Regroupement des écritures proches","rang":2,"sur":4})");
  EXPECT_EQ(recus[4], R"({"apercu":")" + n + R"( groupe(s) à examiner"})");
  EXPECT_EQ(recus[5], R"({"etape":"L'assistant examine les noms","rang":3,"sur":4})");
  EXPECT_EQ(recus[6], R"({"apercu":"budget de jetons du juge : 512"})");
  EXPECT_EQ(recus[7], R"({"apercu":"8 appel(s) en même temps"})");
  // The group events come in order: the k-th one, at position 7 + k, reports k done out of n.
  for (std::size_t k = 1; k <= p->groupes; ++k) {
    EXPECT_TRUE(recus[7 + k].starts_with(R"({"fait":)" + std::to_string(k) + R"(,"total":)" + n +
                                         R"(,"apercu":"groupe )" + std::to_string(k) + "/" + n + " : "))
        << recus[7 + k];
  }
  EXPECT_EQ(recus.back(), R"({"etape":"Préparation de la liste proposée","rang":4,"sur":4})");
  // No thread left running when the child starts.
  aiguilleur_.reset();
  // Stopping the fake server as well leaves only the test's own thread when the child is made.
  serveur_.reset();

  std::vector<LigneSaisie> lignes;
  // The rows the user would confirm, built from the proposal as it stands.
  for (const SaisieEntree& e : p->entrees) lignes.push_back(ligne_de(e));
  // The child forces a test key: it must not inherit the host key provider
  // that an earlier test of this program installed, so it starts afresh.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // A "threadsafe" child re-runs the program from the start instead of forking the current state.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  DANS_UN_PROCESSUS_FILS(retrouver_chaque_graphie(lignes, source, code_de, dossier_ / "table.chiffree"));
  // Restored so that later tests keep the style they started with.
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
}  // namespace pseudonymisation::commandes
