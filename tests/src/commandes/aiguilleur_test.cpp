// The dispatcher as the shell uses it: every name routes, arguments are read
// in order with refusals that never quote a value, the session commands wait
// off the caller's thread while a run holds the session, "Arrêter" answers at
// once and reaches the run it was meant for, a body that cannot complete is
// answered by its fallback, and a run's events arrive in order.
#include "commandes/aiguilleur.hpp"

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "commandes/commandes_assistant.hpp"
#include "notice/notice.hpp"
#include "outils/aiguillage.hpp"
#include "outils/dossier_temporaire.hpp"
#include "outils/reseau_redirige.hpp"
#include "outils/serveur_http_factice.hpp"

namespace pseudonymisation::commandes {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using outils_test::Appel;
using outils_test::appeler;
using outils_test::texte_de;

// The pseudo_etat answer for a session no command has touched. Tests compare against it byte for
// byte, so key order and each null or false value matter.
const std::string etat_frais =
    R"({"ecran":"corpus","attestee":false,"chemin_source":null,"phrase_prete":false,"indice":null,)"
    R"("chemin_copies":null})";

// Waits until `condition` holds, ten seconds at most.
template <class F>
bool attendre_que(F&& condition) {
  // The deadline is fixed once. The condition is checked before any sleep, so one that already
  // holds returns true at once. Otherwise it is polled every millisecond and false is returned
  // once ten seconds have passed.
  const auto limite = std::chrono::steady_clock::now() + 10s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limite) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Each test gets a fresh folder named after it, an event recorder, a fake shell rooted at the
// folder's "donnees", and a redirected network. aiguilleur stays null until demarrer.
class Aiguillage : public ::testing::Test {
 protected:
  Aiguillage() {
    reseau.ports = {{1234, outils_test::port_sans_ecoute()}, {11434, outils_test::port_sans_ecoute()}};
  }

  // The usual assistants' ports lead nowhere: no real server of this machine answers the probes.
  CorpsDesCommandes corps_de_l_essai() { return corps_de_l_application({.reseau = {&reseau, {}}}); }

  // Uses the application's own bodies. The overload lets a test replace some of them first. Each
  // call replaces the dispatcher, destroying any earlier one.
  void demarrer() { demarrer(corps_de_l_essai()); }
  void demarrer(CorpsDesCommandes corps) {
    aiguilleur =
        std::make_unique<Aiguilleur>(outils_test::etat_neuf(dossier), recepteur, coquille, std::move(corps));
  }

  // Members are initialised in declaration order, so dossier exists before coquille is built from
  // it. aiguilleur, declared last, is destroyed first, before the recorder and shell it was given.
  fs::path dossier =
      outils_test::dossier_neuf(::testing::UnitTest::GetInstance()->current_test_info()->name());
  outils_test::RecepteurEnregistreur recepteur;
  outils_test::CoquilleFactice coquille{dossier / "donnees"};
  outils_test::ReseauRedirige reseau;
  std::unique_ptr<Aiguilleur> aiguilleur;
};

TEST_F(Aiguillage, LesTrenteNomsSontRoutesEtChaqueAppelEstReponduUneFois) {
  const std::vector<std::string_view> attendus = {"pseudo_etat",
                                                  "pseudo_interrompre",
                                                  "pseudo_ouvrir",
                                                  "pseudo_reveler",
                                                  "pseudo_ouvrir_dans_editeur",
                                                  "pseudo_juge",
                                                  "pseudo_juge_brouillon",
                                                  "pseudo_juge_enregistrer",
                                                  "pseudo_notice",
                                                  "pseudo_limites",
                                                  "pseudo_traiter",
                                                  "pseudo_trancher_hotes",
                                                  "pseudo_trancher",
                                                  "pseudo_rendre",
                                                  "pseudo_preparer",
                                                  "pseudo_retirer",
                                                  "pseudo_imposer_substitut",
                                                  "pseudo_reprendre",
                                                  "pseudo_attester",
                                                  "pseudo_poser_phrase",
                                                  "pseudo_charger_paquet",
                                                  "pseudo_lire_indice",
                                                  "pseudo_source_a_une_table",
                                                  "pseudo_lier_paquet_du_dossier",
                                                  "pseudo_poser_source",
                                                  "pseudo_recommencer",
                                                  "pseudo_inventorier",
                                                  "pseudo_juge_sonder",
                                                  "pseudo_juge_autodetect",
                                                  "pseudo_menu_etat"};
  // The exact list and order of the names is part of the contract, so any added, removed or
  // reordered command breaks this check.
  ASSERT_EQ(noms_des_commandes(), attendus);

  demarrer();
  // Every key any command takes, each readable.
  const std::string arguments =
      R"({"chemin":"/x","phrase":"p","confirmation":"p","indice":null,"code":"P1","substitut":"Inès",)"
      R"("endpoint":"http://127.0.0.1:1234/v1","juge":{"endpoint":"e","modele":"m"},"entrees":[],)"
      R"("verdicts":[],"decisions":[],"liste":true,"fauxNoms":true,"copies":true,"ajouter":true,)"
      R"("restituer":true,"fermer":true,"chercher":true,"ecrireListe":true,"valider":true,"confirmer":true,)"
      R"("creer":true,"continuerHotes":true,"appliquer":true,"remettre":true})";
  // All thirty calls are sent before any answer is awaited, so no answer may depend on the caller
  // waiting in between.
  std::vector<Appel> appels(attendus.size());
  for (std::size_t i = 0; i < attendus.size(); ++i) {
    // true means the name was routed. The answer itself arrives later through the Appel.
    ASSERT_TRUE(aiguilleur->aiguiller_commande(attendus[i], arguments, appels[i].reponse())) << attendus[i];
  }
  // The bodies built so far, with what they answer to these arguments in
  // this order ("/x" does not exist); the others are not available yet.
  const std::map<std::string_view, std::string> batis = {
      {"pseudo_etat", etat_frais},
      {"pseudo_interrompre", "null"},
      {"pseudo_ouvrir", "ERREUR introuvable : /x"},
      {"pseudo_reveler", "ERREUR introuvable : /x"},
      {"pseudo_ouvrir_dans_editeur", "ERREUR introuvable : /x"},
      {"pseudo_juge", ecrire_json(reglages::reglage_par_defaut())},
      {"pseudo_juge_brouillon",
       "ERREUR l'adresse de l'assistant doit commencer par http:// (pas https). Un autre ordinateur du "
       "réseau, un tunnel SSH ou WireGuard : c'est possible, et c'est vous qui en êtes responsable."},
      {"pseudo_juge_enregistrer",
       "ERREUR l'adresse de l'assistant doit commencer par http:// (pas https). Un autre ordinateur du "
       "réseau, un tunnel SSH ou WireGuard : c'est possible, et c'est vous qui en êtes responsable."},
      {"pseudo_notice", ecrire_json(texte_licences_donnees())},
      {"pseudo_limites", ecrire_json(pseudo_limites())},
      {"pseudo_preparer",
       "ERREUR ajoutez au moins une personne ou une organisation. Un nom absent de la liste restera "
       "visible."},
      {"pseudo_retirer", "ERREUR aucune liste à relire."},
      {"pseudo_imposer_substitut", "ERREUR aucune liste à relire."},
      {"pseudo_reprendre", "null"},
      {"pseudo_rendre", "ERREUR chemin introuvable : /x"},
      {"pseudo_attester", "ERREUR chemin introuvable : /x"},
      {"pseudo_poser_phrase", "null"},
      {"pseudo_charger_paquet", "ERREUR chemin introuvable : /x"},
      {"pseudo_lire_indice", "null"},
      {"pseudo_source_a_une_table", "false"},
      {"pseudo_lier_paquet_du_dossier", "false"},
      {"pseudo_poser_source", "ERREUR chemin introuvable : /x"},
      {"pseudo_recommencer", "null"},
      {"pseudo_menu_etat", "null"},
      {"pseudo_traiter", "ERREUR chemin introuvable : /x"},
      {"pseudo_trancher_hotes", "ERREUR aucun site à trancher — lancez d’abord la création des copies."},
      {"pseudo_trancher", "ERREUR aucun résidu à trancher — lancez d'abord un traitement."},
      // No settings saved: no model named.
      {"pseudo_inventorier",
       "ERREUR ouvrez les réglages et branchez votre assistant (LM Studio ou Ollama), puis revenez."},
      {"pseudo_juge_sonder",
       R"({"joignable":false,"modeles":[],"message":"L'assistant ne répond pas. Est-il allumé ? )"
       R"(L'adresse est-elle la bonne ?"})"},
      {"pseudo_juge_autodetect", R"({"lmstudio":false,"ollama":false})"},
  };
  // Any name without an entry in batis must answer with the not-yet-available refusal that quotes
  // its name.
  for (std::size_t i = 0; i < attendus.size(); ++i) {
    const std::string recu = texte_de(appels[i].attendre());
    const auto bati = batis.find(attendus[i]);
    if (bati != batis.end()) {
      EXPECT_EQ(recu, bati->second) << attendus[i];
    } else {
      EXPECT_EQ(recu, "ERREUR « " + std::string(attendus[i]) +
                          " » n'est pas encore disponible dans cette version.");
    }
  }
  // Destroying the dispatcher waits for pending answers, so the counts read after it are final:
  // each call was answered exactly once. The single menu recorded comes from pseudo_menu_etat,
  // whose "liste", "ecrireListe" and "remettre" were true.
  aiguilleur.reset();
  for (std::size_t i = 0; i < attendus.size(); ++i) EXPECT_EQ(appels[i].nombre(), 1u) << attendus[i];
  ASSERT_EQ(coquille.menus.size(), 1u);
  EXPECT_TRUE(coquille.menus[0].liste && coquille.menus[0].ecrire_liste && coquille.menus[0].remettre);
}

TEST_F(Aiguillage, UnNomQuiDiffereDUnOctetNEstPasTraite) {
  demarrer();
  // Changed case, a leading or trailing space, a missing prefix, an empty name and an extra letter
  // are each refused with false and get no answer at all.
  for (const std::string_view nom :
       {"pseudo_Etat", "pseudo_etat ", " pseudo_etat", "etat", "", "pseudo_etats"}) {
    Appel appel;
    EXPECT_FALSE(aiguilleur->aiguiller_commande(nom, "{}", appel.reponse())) << nom;
    EXPECT_EQ(appel.nombre(), 0u);
  }
  // The shell's not-found text for a refused name.
  EXPECT_EQ(commande_introuvable("pseudo_Etat"), "Command pseudo_Etat not found");
}

TEST_F(Aiguillage, LePremierArgumentIllisibleEstRefuseSansCiterSaValeurEtLeCorpsNeTournePas) {
  // Counts how many times a replaced body runs. It must stay zero, because every case below fails
  // while its arguments are read.
  int corps_lances = 0;
  CorpsDesCommandes corps = corps_de_l_essai();
  corps.rendre = [&](Contexte&, EtatHote&, std::string, std::string) -> Issue<BilanRestitution> {
    ++corps_lances;
    return BilanRestitution{};
  };
  corps.preparer = [&](Contexte&, EtatHote&, std::vector<SaisieEntree>) -> Issue<VueTable> {
    ++corps_lances;
    return VueTable{};
  };
  corps.trancher = [&](ContexteFond&, std::vector<VerdictSaisi>) -> Issue<PartieLourde<BilanCopies>> {
    ++corps_lances;
    return tl::unexpected(std::string("(corps lancé)"));
  };
  demarrer(std::move(corps));

  struct Cas {
    const char* commande;
    const char* arguments;
    const char* refus;
  };
  // Each case names the first unreadable key in the order its command reads them, and never quotes
  // the value ("secret", "Dupont", 12345 stay out). For example, pseudo_menu_etat reports "copies"
  // missing after reading "liste" and "fauxNoms", even though "ajouter" follows. A non-object such
  // as "[1]" is reported as a missing key. Array entries may be positional or objects, and errors
  // give their path, as in "[1].index" for -1 where a u64 is expected.
  const Cas cas[] = {
      {"pseudo_ouvrir", "{}",
       "invalid args `chemin` for command `pseudo_ouvrir`: command pseudo_ouvrir missing required key "
       "chemin"},
      {"pseudo_ouvrir", "[1]",
       "invalid args `chemin` for command `pseudo_ouvrir`: command pseudo_ouvrir missing required key "
       "chemin"},
      {"pseudo_rendre", R"({"phrase":"secret"})",
       "invalid args `chemin` for command `pseudo_rendre`: command pseudo_rendre missing required key "
       "chemin"},
      {"pseudo_rendre", R"({"chemin":"/x","phrase":null})",
       "invalid args `phrase` for command `pseudo_rendre`: invalid type: null, expected a string"},
      {"pseudo_rendre", R"({"chemin":"/x","phrase":12345})",
       "invalid args `phrase` for command `pseudo_rendre`: invalid type: integer, expected a string"},
      {"pseudo_attester", R"({"chemin":"/x","phrase":"secret","indice":"Dupont"})",
       "invalid args `confirmation` for command `pseudo_attester`: command pseudo_attester missing required "
       "key "
       "confirmation"},
      {"pseudo_traiter", R"({"chemin":["Dupont"]})",
       "invalid args `chemin` for command `pseudo_traiter`: invalid type: sequence, expected a string"},
      {"pseudo_preparer",
       R"({"entrees":[["P1","personne","f",["Léa Dupont"]],{"code":"P2","categorie":"personne","formes":[]}]})",
       "invalid args `entrees` for command `pseudo_preparer`: missing field `genre` at [1]"},
      {"pseudo_preparer", R"({"entrees":{"code":"P1"}})",
       "invalid args `entrees` for command `pseudo_preparer`: invalid type: map, expected a sequence"},
      {"pseudo_preparer", R"({"entrees":["Léa Dupont"]})",
       "invalid args `entrees` for command `pseudo_preparer`: invalid type: string, expected struct "
       "SaisieEntree "
       "at [0]"},
      {"pseudo_trancher", R"({"verdicts":[{"index":0,"espece":"bruit"},{"index":-1,"espece":"bruit"}]})",
       "invalid args `verdicts` for command `pseudo_trancher`: invalid value: integer, expected u64 at "
       "[1].index"},
      {"pseudo_trancher_hotes", R"({"decisions":[["dupont.fr"]]})",
       "invalid args `decisions` for command `pseudo_trancher_hotes`: invalid length 1, expected struct "
       "DecisionHoteSaisie with 2 elements at [0]"},
      {"pseudo_juge_brouillon", R"({"juge":"Dupont"})",
       "invalid args `juge` for command `pseudo_juge_brouillon`: invalid type: string, expected struct "
       "JugeLocal"},
      {"pseudo_juge_enregistrer", R"({"juge":["e"]})",
       "invalid args `juge` for command `pseudo_juge_enregistrer`: invalid length 1, expected struct "
       "JugeLocal "
       "with 7 elements"},
      {"pseudo_menu_etat", R"({"liste":true,"fauxNoms":false,"ajouter":true})",
       "invalid args `copies` for command `pseudo_menu_etat`: command pseudo_menu_etat missing required key "
       "copies"},
      {"pseudo_menu_etat", R"({"liste":"true"})",
       "invalid args `liste` for command `pseudo_menu_etat`: invalid type: string, expected a boolean"},
  };
  // appeler waits for the answer's text. A refusal is the reading error prefixed with "ERREUR ".
  for (const auto& c : cas)
    EXPECT_EQ(appeler(*aiguilleur, c.commande, c.arguments), std::string("ERREUR ") + c.refus);
  // No body ran, and no menu reached the shell, for any of these refusals.
  EXPECT_EQ(corps_lances, 0);
  EXPECT_TRUE(coquille.menus.empty());
}

TEST_F(Aiguillage, LesArgumentsArriventAuCorpsTelsQuIlsOntEteEnvoyes) {
  std::vector<std::pair<std::string, std::optional<std::string>>> traitements;
  std::vector<SaisieEntree> entrees;
  CorpsDesCommandes corps = corps_de_l_essai();
  corps.traiter = [&](ContexteFond&, std::string chemin,
                      std::optional<std::string> phrase) -> Issue<PartieLourde<BilanCopies>> {
    traitements.emplace_back(chemin, phrase);
    return tl::unexpected(std::string("vu"));
  };
  corps.preparer = [&](Contexte&, EtatHote&, std::vector<SaisieEntree> lues) -> Issue<VueTable> {
    entrees = std::move(lues);
    return VueTable{.dossier = "dossier-local"};
  };
  demarrer(std::move(corps));

  // An absent phrase and a null phrase both reach the body as nullopt. Spaces inside values are
  // kept, unknown keys are ignored, and key order does not matter.
  for (const char* arguments : {R"({"chemin":"/a"})", R"({"chemin":"/a","phrase":null})",
                                R"({"phrase":"  clé  ","autre":{"x":[1]},"chemin":" /b "})"}) {
    // The body's error "vu" comes back as "ERREUR vu", so each call is proven to have reached it.
    EXPECT_EQ(appeler(*aiguilleur, "pseudo_traiter", arguments), "ERREUR vu");
  }
  using Attendu = std::pair<std::string, std::optional<std::string>>;
  EXPECT_EQ(traitements,
            (std::vector<Attendu>{{"/a", std::nullopt}, {"/a", std::nullopt}, {" /b ", "  clé  "}}));

  // One entry is positional (code, category, gender, forms) and the other is an object with
  // formes_douteuses. The body sets only the view's dossier, and the answer is as shown.
  EXPECT_EQ(
      appeler(
          *aiguilleur, "pseudo_preparer",
          R"({"entrees":[["P1","personne","f",["Léa"]],)"
          R"({"code":"O1","categorie":"organisation","genre":"inconnu","formes":["Acme"],"formes_douteuses":["ACME"]}]})"),
      R"({"dossier":"dossier-local","entrees":[],"alertes_proches":[],"conflits":[],"attestee":false,)"
      R"("chemin_source":null,"phrase_prete":false,"indice":null,"chemin_copies":null})");
  // The positional entry, which had no fifth element, gets empty formes_douteuses.
  EXPECT_EQ(entrees, (std::vector<SaisieEntree>{{"P1", "personne", "f", {"Léa"}, {}},
                                                {"O1", "organisation", "inconnu", {"Acme"}, {"ACME"}}}));
}

TEST_F(Aiguillage, LesCommandesDeSessionPassentDansLOrdreDesAppels) {
  CorpsDesCommandes corps = corps_de_l_essai();
  corps.poser_source = [](Contexte&, EtatHote& etat, std::string chemin) -> Issue<std::string> {
    etat.chemin_source = chemin;
    return chemin;
  };
  demarrer(std::move(corps));
  // The three calls are sent without waiting in between, so only the dispatcher's queue keeps them
  // in call order.
  std::vector<Appel> appels(3);
  aiguilleur->aiguiller_commande("pseudo_poser_source", R"({"chemin":"/a"})", appels[0].reponse());
  aiguilleur->aiguiller_commande("pseudo_poser_source", R"({"chemin":"/b"})", appels[1].reponse());
  aiguilleur->aiguiller_commande("pseudo_etat", "{}", appels[2].reponse());
  EXPECT_EQ(texte_de(appels[0].attendre()), R"("/a")");
  // Because the second source replaced the first before pseudo_etat read the session,
  // chemin_copies follows "/b": the source folder, then its name plus "_fichiers_pseudo", giving
  // "/b/b_fichiers_pseudo".
  EXPECT_EQ(texte_de(appels[2].attendre()),
            R"({"ecran":"corpus","attestee":false,"chemin_source":"/b","phrase_prete":false,"indice":null,)"
            R"("chemin_copies":"/b/b_fichiers_pseudo"})");
}

// A copy run that holds the session until it is asked to stop.
struct CourseQuiTientLaSession {
  // tenue is fulfilled once the run holds the session. arret_vu records whether a stop request was
  // seen within ten seconds.
  std::promise<void> tenue;
  std::atomic<bool> arret_vu{false};

  // The preparation copies the session pointer into the heavy part. The heavy part then holds the
  // session through avec for the whole wait, so any command that needs the session queues behind
  // it until the stop comes.
  DeFond<BilanCopies, std::string, std::optional<std::string>> corps() {
    return [this](ContexteFond& contexte, std::string,
                  std::optional<std::string>) -> Issue<PartieLourde<BilanCopies>> {
      return PartieLourde<BilanCopies>([this, session = contexte.session](const JetonArret& stop) {
        return session->avec([&](EtatHote&) -> Issue<BilanCopies> {
          tenue.set_value();
          arret_vu = attendre_que([&] { return stop.demande(); });
          return BilanCopies{.message = "traitement arrêté."};
        });
      });
    };
  }
};

TEST_F(Aiguillage, PendantUneCourseArreterRepondAussitotEtLEtatAttendSansBloquerLAppelant) {
  CourseQuiTientLaSession course;
  CorpsDesCommandes corps = corps_de_l_essai();
  corps.traiter = course.corps();
  demarrer(std::move(corps));

  Appel traiter;
  ASSERT_TRUE(aiguilleur->aiguiller_commande("pseudo_traiter", R"({"chemin":"/d"})", traiter.reponse()));
  // Waiting until the session is held makes sure the commands below meet a busy session instead of
  // running before the run.
  ASSERT_EQ(course.tenue.get_future().wait_for(10s), std::future_status::ready);

  Appel etat;
  ASSERT_TRUE(aiguilleur->aiguiller_commande("pseudo_etat", "{}", etat.reponse()));
  Appel menu;
  ASSERT_TRUE(aiguilleur->aiguiller_commande(
      "pseudo_menu_etat",
      R"({"liste":false,"fauxNoms":false,"copies":false,"ajouter":false,"restituer":false,"fermer":false,)"
      R"("chercher":false,"ecrireListe":false,"valider":false,"confirmer":false,"creer":false,)"
      R"("continuerHotes":false,"appliquer":false,"remettre":false})",
      menu.reponse()));
  // pseudo_menu_etat is answered during the dispatch call, without waiting for the session.
  EXPECT_EQ(menu.nombre(), 1u);
  EXPECT_EQ(etat.nombre(), 0u);  // queued behind the run, not waiting on this thread

  Appel arreter;
  ASSERT_TRUE(aiguilleur->aiguiller_commande("pseudo_interrompre", "{}", arreter.reponse()));
  EXPECT_EQ(arreter.nombre(), 1u);  // answered before the call returned
  EXPECT_EQ(texte_de(arreter.attendre()), "null");

  // The stop reaches the run. Its answer carries the run's message, with every other field at its
  // default and termine false.
  EXPECT_EQ(
      texte_de(traiter.attendre()),
      R"({"ecrits":[],"ignores":[],"hors_langue":[],"en_cours":null,"restants":0,"residus":[],"hotes":[],)"
      R"("message":"traitement arrêté.","termine":false})");
  EXPECT_TRUE(course.arret_vu);
  // pseudo_etat is answered only after the run released the session, and finds it unchanged.
  EXPECT_EQ(texte_de(etat.attendre()), etat_frais);
}

TEST_F(Aiguillage, PendantUneCourseLesSondesRepondentEtLesPreparationsSuiventLOrdreDesAppels) {
  CourseQuiTientLaSession course;
  CorpsDesCommandes corps = corps_de_l_essai();
  corps.traiter = course.corps();
  corps.poser_source = [](Contexte&, EtatHote& etat, std::string chemin) -> Issue<std::string> {
    etat.chemin_source = chemin;
    return chemin;
  };
  // The inventory's preparation reports the source it finds in the session.
  corps.inventorier = [](ContexteFond& contexte, std::string) -> Issue<PartieLourde<PropositionInventaire>> {
    const std::string vue =
        contexte.session->avec([](EtatHote& etat) { return etat.chemin_source->string(); });
    return PartieLourde<PropositionInventaire>([vue](const JetonArret&) -> Issue<PropositionInventaire> {
      return PropositionInventaire{.rapport = vue};
    });
  };
  // The probe never touches the session, so its answer does not have to wait for the run.
  corps.juge_sonder = [](ContexteFond&, std::string endpoint) -> Issue<PartieLourde<ResultatSonde>> {
    return PartieLourde<ResultatSonde>([endpoint](const JetonArret&) -> Issue<ResultatSonde> {
      return ResultatSonde{.joignable = true, .modeles = {}, .message = endpoint};
    });
  };
  demarrer(std::move(corps));

  Appel traiter, source, inventaire, sonde;
  aiguilleur->aiguiller_commande("pseudo_traiter", R"({"chemin":"/d"})", traiter.reponse());
  ASSERT_EQ(course.tenue.get_future().wait_for(10s), std::future_status::ready);
  aiguilleur->aiguiller_commande("pseudo_poser_source", R"({"chemin":"/nouveau"})", source.reponse());
  aiguilleur->aiguiller_commande("pseudo_inventorier", R"({"chemin":"/nouveau"})", inventaire.reponse());
  aiguilleur->aiguiller_commande("pseudo_juge_sonder", R"({"endpoint":"http://h"})", sonde.reponse());
  // Answered while the run still holds the session.
  EXPECT_EQ(texte_de(sonde.attendre()), R"({"joignable":true,"modeles":[],"message":"http://h"})");
  // Both calls that need the session are still waiting.
  EXPECT_EQ(source.nombre() + inventaire.nombre(), 0u);

  EXPECT_EQ(appeler(*aiguilleur, "pseudo_interrompre"), "null");
  // Once released, the queued commands run in call order: the source is set first, so the
  // inventory reports "/nouveau".
  EXPECT_EQ(texte_de(source.attendre()), R"("/nouveau")");
  auto proposition = inventaire.attendre();
  // The answer is an outer result holding an optional text; both must be present before it is read
  // as JSON.
  ASSERT_TRUE(proposition && *proposition) << texte_de(proposition);
  EXPECT_EQ(lire_json<PropositionInventaire>(**proposition).value().rapport, "/nouveau");
}

TEST_F(Aiguillage, UnArretDemandePendantANArretePasBEtAtteintA) {
  // Each run tells when it has started and looks at its stop only once let go.
  struct Course {
    std::promise<void> partie;
    std::promise<void> lacher;
    // Each Course is built in place by courses[nom], since promises cannot be copied. Map nodes
    // stay put, so the references captured below stay valid.
    std::shared_future<void> lache = lacher.get_future().share();
  };
  std::map<std::string, Course> courses;
  for (const char* nom : {"A", "B", "C"}) courses[nom];
  CorpsDesCommandes corps = corps_de_l_essai();
  corps.traiter = [&](ContexteFond&, std::string chemin,
                      std::optional<std::string>) -> Issue<PartieLourde<BilanCopies>> {
    // The chemin argument picks the Course, so "A", "B" and "C" each drive their own run.
    Course& course = courses.at(chemin);
    return PartieLourde<BilanCopies>([&course](const JetonArret& stop) -> Issue<BilanCopies> {
      course.partie.set_value();
      course.lache.wait();
      return BilanCopies{.message = stop.demande() ? "arrêtée" : "menée à son terme"};
    });
  };
  demarrer(std::move(corps));
  // Returns only once the run has started, so a stop sent next targets a run that is known to be
  // running.
  auto lancer = [&](const char* nom, Appel& appel) {
    ASSERT_TRUE(aiguilleur->aiguiller_commande("pseudo_traiter", fmt::format(R"({{"chemin":"{}"}})", nom),
                                               appel.reponse()));
    ASSERT_EQ(courses.at(nom).partie.get_future().wait_for(10s), std::future_status::ready);
  };
  // nullopt when the call failed or its answer was empty. Otherwise it gives the run's message.
  auto message = [](Appel& appel) {
    auto issue = appel.attendre();
    return issue && *issue ? lire_json<BilanCopies>(**issue).value().message : std::nullopt;
  };

  // A request made while nothing runs is not the next run's.
  EXPECT_EQ(appeler(*aiguilleur, "pseudo_interrompre"), "null");
  Appel a, b, c;
  lancer("A", a);
  // The request is made while A runs. B is launched while A is still held, and after it is let go
  // B finishes normally, so the stop belonged to A alone.
  EXPECT_EQ(appeler(*aiguilleur, "pseudo_interrompre"), "null");
  lancer("B", b);
  courses.at("B").lacher.set_value();
  EXPECT_EQ(message(b), "menée à son terme");
  courses.at("A").lacher.set_value();
  EXPECT_EQ(message(a), "arrêtée");
  // C starts after A has answered and is not stopped, so an earlier request does not carry over to
  // a later run.
  lancer("C", c);
  courses.at("C").lacher.set_value();
  EXPECT_EQ(message(c), "menée à son terme");
}

TEST_F(Aiguillage, UnCorpsQuiNAboutitPasEstReponduParSonRepliSansCiterSaCause) {
  CorpsDesCommandes corps = corps_de_l_essai();
  // Bodies below throw from the heavy part, from the preparation or from inside a session body,
  // with standard and non-standard exceptions. Each answer is the command's own fallback, and no
  // exception text such as "Léa Dupont introuvable" appears in it.
  auto lever = [](const JetonArret&) -> Issue<BilanCopies> {
    throw std::runtime_error("Léa Dupont introuvable");
  };
  corps.traiter = [&](ContexteFond&, std::string,
                      std::optional<std::string>) -> Issue<PartieLourde<BilanCopies>> {
    return PartieLourde<BilanCopies>(lever);
  };
  corps.trancher = [&](ContexteFond&, std::vector<VerdictSaisi>) -> Issue<PartieLourde<BilanCopies>> {
    return PartieLourde<BilanCopies>([](const JetonArret&) -> Issue<BilanCopies> { throw std::bad_alloc(); });
  };
  corps.inventorier = [](ContexteFond&, std::string) -> Issue<PartieLourde<PropositionInventaire>> {
    return PartieLourde<PropositionInventaire>(
        [](const JetonArret&) -> Issue<PropositionInventaire> { throw std::runtime_error("Dupont"); });
  };
  corps.juge_sonder = [](ContexteFond&, std::string) -> Issue<PartieLourde<ResultatSonde>> {
    return PartieLourde<ResultatSonde>([](const JetonArret&) -> Issue<ResultatSonde> { throw 42; });
  };
  corps.juge_autodetect = [](ContexteFond&) -> Issue<PartieLourde<DetectionAssistants>> {
    // The throw happens during preparation, before any heavy part exists, and the fallback is
    // still every assistant marked absent.
    throw std::system_error(std::make_error_code(std::errc::connection_refused));
  };
  // The state is changed before the throw. The last check shows that this change stays in the
  // session.
  corps.retirer = [](Contexte&, EtatHote& etat, std::string) -> Issue<VueTable> {
    etat.chemin_source = "/avant l'échec";
    throw std::runtime_error("Dupont");
  };
  demarrer(std::move(corps));

  // bad_alloc is answered as insufficient memory, and any other exception as an internal error.
  // The probe and detection commands answer with a result value rather than an "ERREUR" text.
  const std::pair<const char*, const char*> cas[] = {
      {"pseudo_traiter", "ERREUR traitement interrompu : erreur interne"},
      {"pseudo_trancher", "ERREUR traitement interrompu : mémoire insuffisante"},
      {"pseudo_inventorier", "ERREUR inventaire interrompu : erreur interne"},
      {"pseudo_juge_sonder",
       R"({"joignable":false,"modeles":[],"message":"la vérification de l'assistant a été interrompue."})"},
      {"pseudo_juge_autodetect", R"({"lmstudio":false,"ollama":false})"},
      {"pseudo_retirer", "ERREUR traitement interrompu : erreur interne"},
  };
  const std::string arguments = R"({"chemin":"/d","verdicts":[],"endpoint":"http://h","code":"P1"})";
  for (const auto& [commande, attendu] : cas)
    EXPECT_EQ(appeler(*aiguilleur, commande, arguments), attendu) << commande;
  // The session is still there, with what the failed body had already changed.
  EXPECT_NE(appeler(*aiguilleur, "pseudo_etat").find(R"("chemin_source":"/avant l'échec")"),
            std::string::npos);
}

TEST_F(Aiguillage, LesEvenementsDUneCourseArriventDansLOrdreAvantSaReponse) {
  CorpsDesCommandes corps = corps_de_l_essai();
  corps.traiter = [](ContexteFond& contexte, std::string,
                     std::optional<std::string>) -> Issue<PartieLourde<BilanCopies>> {
    return PartieLourde<BilanCopies>(
        [&evenements = contexte.evenements](const JetonArret&) -> Issue<BilanCopies> {
          // Five emitter calls yield four expected events: the preview of a path does not appear
          // among them, and avancer(3, ...) becomes {"fait":3}.
          auto emetteur = std::make_shared<EmetteurAvancement>(evenements);
          emetteur->emettre({.fichier = 1, .fichiers = 2});
          emetteur->poser_etape(1, 4, "préparer", false);
          emetteur->avancer(3, std::nullopt, "", false);
          emetteur->montrer_apercu("/home/léa/contrat.docx", true);
          emetteur->emettre({.fichier = 2, .fichiers = 2});
          return BilanCopies{.termine = true};
        });
  };
  demarrer(std::move(corps));
  // appeler returns only after the answer, so every event below must already be recorded when it
  // does.
  const std::string reponse = appeler(*aiguilleur, "pseudo_traiter", R"({"chemin":"/d"})");
  EXPECT_NE(reponse.find(R"("termine":true)"), std::string::npos) << reponse;
  using E = std::pair<std::string, std::string>;
  EXPECT_EQ(recepteur.evenements(),
            (std::vector<E>{{"pseudo-avancement", R"({"fichier":1,"fichiers":2})"},
                            {"pseudo-avancement", R"({"etape":"préparer","rang":1,"sur":4})"},
                            {"pseudo-avancement", R"({"fait":3})"},
                            {"pseudo-avancement", R"({"fichier":2,"fichiers":2})"}}));
}

TEST_F(Aiguillage, EnFinissantIlArreteLesCoursesEtAttendLeursReponses) {
  CourseQuiTientLaSession course;
  CorpsDesCommandes corps = corps_de_l_essai();
  corps.traiter = course.corps();
  corps.inventorier = [](ContexteFond&, std::string) -> Issue<PartieLourde<PropositionInventaire>> {
    return PartieLourde<PropositionInventaire>(
        [](const JetonArret&) -> Issue<PropositionInventaire> { return PropositionInventaire{}; });
  };
  demarrer(std::move(corps));
  Appel traiter, etat, inventaire;
  aiguilleur->aiguiller_commande("pseudo_traiter", R"({"chemin":"/d"})", traiter.reponse());
  ASSERT_EQ(course.tenue.get_future().wait_for(10s), std::future_status::ready);
  aiguilleur->aiguiller_commande("pseudo_etat", "{}", etat.reponse());
  // Prepared only once the run lets the session go, while the dispatcher ends.
  aiguilleur->aiguiller_commande("pseudo_inventorier", R"({"chemin":"/d"})", inventaire.reponse());
  // Destroying the dispatcher stops the running run, answers the queued pseudo_etat, then prepares
  // and answers the inventory once the session is free. It returns only after all three are
  // answered.
  aiguilleur.reset();
  EXPECT_TRUE(course.arret_vu);
  EXPECT_EQ(traiter.nombre(), 1u);
  EXPECT_EQ(etat.nombre(), 1u);
  EXPECT_EQ(inventaire.nombre(), 1u);
}

}  // namespace
}  // namespace pseudonymisation::commandes
