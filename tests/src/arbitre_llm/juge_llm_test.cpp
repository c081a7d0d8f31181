// The judge against a fake assistant on the loopback: what it asks, how it
// reads the answers (content first, the budget cut), batches spread over
// workers that keep the question order, stopping, and the batch's warnings.
#include "arbitre_llm/juge_llm.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "outils/rapport_enregistre.hpp"
#include "outils/reseau_redirige.hpp"
#include "outils/serveur_http_factice.hpp"

namespace pseudonymisation::arbitre_llm {
namespace {

using namespace std::chrono_literals;
using outils_test::Apercu;
using outils_test::Etape;
using outils_test::RapportEnregistreur;
using outils_test::ReponseScriptee;
using outils_test::ServeurHttpFactice;

// Two-second limits on connecting and on reading completions and models keep failing network cases
// short; by default the calls go through the system network.
client_local::AccesReseau acces_rapide(Reseau* reseau = &reseau_du_systeme()) {
  return {reseau, {.connexion = 2s, .lecture_completion = 2s, .lecture_modeles = 2s}};
}

// Sets or, for null, removes LLM_MAX_JETONS for the life of the object, and always removes it on
// destruction, so no case inherits another's budget.
class VariableBudget {
 public:
  explicit VariableBudget(const char* valeur) {
    if (valeur) {
      ::setenv("LLM_MAX_JETONS", valeur, 1);
    } else {
      ::unsetenv("LLM_MAX_JETONS");
    }
  }
  ~VariableBudget() { ::unsetenv("LLM_MAX_JETONS"); }
};

// A refused construction becomes a test failure showing the error text and gives nullptr, so
// callers stop at ASSERT_TRUE.
std::unique_ptr<JugeLlm> juge_pour(const std::string& endpoint, std::shared_ptr<RapportAvancement> rapport,
                                   client_local::AccesReseau acces = acces_rapide()) {
  auto juge = nouveau_juge(endpoint, "qwen", std::move(rapport), acces);
  EXPECT_TRUE(juge) << (juge ? "" : juge.error());
  return juge ? std::move(*juge) : nullptr;
}

// A 200 answer with the given content, reasoning and finish reason; these are written into the
// body as JSON values, hence the escaped quotes at call sites.
ReponseScriptee completion(std::string_view contenu, std::string_view raisonnement = "",
                           std::string_view finish = "\"stop\"") {
  return outils_test::reponse_http(200, outils_test::corps_completion_canaux(contenu, raisonnement, finish));
}

// The surface a mentions prompt asks about, as the request carries it.
std::string surface_demandee(const std::string& requete) {
  // Takes the text between "le mot « " and the closing " »" of the mentions prompt; without the
  // opening marker it gives an empty string.
  constexpr std::string_view avant = "le mot « ";
  const std::size_t debut = requete.find(avant);
  if (debut == std::string::npos) return {};
  const std::size_t fin = requete.find(" »", debut + avant.size());
  return requete.substr(debut + avant.size(), fin - debut - avant.size());
}

// The body is whatever follows the blank line that ends the HTTP headers.
std::string corps_de(const std::string& requete) { return requete.substr(requete.find("\r\n\r\n") + 4); }

// What the interface may show: the client's hidden announcement left out.
std::vector<Apercu> visibles(const RapportEnregistreur& rapport) {
  std::vector<Apercu> lignes = rapport.apercus();
  // Drops the entries flagged masquer, which the interface does not display.
  std::erase_if(lignes, [](const Apercu& a) { return a.masquer; });
  return lignes;
}

class JugeLlmTest : public ::testing::Test {
 protected:
  // Clears the key and budget variables so the environment of the machine running the tests cannot
  // change the requests or the budget.
  void SetUp() override {
    ::unsetenv("LLM_CLE_API");
    ::unsetenv("LLM_MAX_JETONS");
  }
  ServeurHttpFactice serveur;
  std::shared_ptr<RapportEnregistreur> rapport = std::make_shared<RapportEnregistreur>();
};

TEST(LireVerdict, LaDerniereLigneQuiTrancheDecide) {
  // The last line that decides wins, and a line whose answer is neither word is passed over. The
  // keyword is matched in any case, and a number or punctuation may stand between it and the
  // answer. An answer glued to more letters ("nominal", "nomé"), "verdicts", or a sentence like
  // "Le verdict est contenu" gives nothing.
  const struct {
    std::string_view texte;
    std::optional<std::uint8_t> attendu;
  } cas[] = {
      {"VERDICT: nom", verdict_nom},
      {"verdict : CONTENU.", verdict_contenu},
      {"VERDICT: nom\nVERDICT: contenu", verdict_contenu},
      {"VERDICT: contenu\r\nVERDICT: nom\r\n", verdict_nom},
      {"VERDICT: nom\nverdict : peut-être\nmerci", verdict_nom},
      {"Verdict: nominal", std::nullopt},
      {"verdicts: nom", std::nullopt},
      {"VERDICT 1 : nom", verdict_nom},
      {"« VERDICT » — contenu !", verdict_contenu},
      {"Le verdict est contenu", std::nullopt},
      {"VERDICT:nomé", std::nullopt},
      {"VERDICT: ", std::nullopt},
      {"nom", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cas) EXPECT_EQ(lire_verdict(c.texte), c.attendu) << c.texte;
}

TEST(BudgetDeJetons, VariableLueAChaqueQuestion) {
  // Surrounding spaces, a leading plus and the largest 32-bit value are accepted. Absence, zero, a
  // negative, non-digits, a value above 32 bits, an empty string, a non-ASCII byte or an inner
  // space all fall back to 512.
  const struct {
    const char* valeur;
    std::uint32_t attendu;
  } cas[] = {{nullptr, 512}, {" 256 ", 256}, {"+256", 256}, {"4294967295", 4294967295u},
             {"0", 512},     {"-5", 512},    {"abc", 512},  {"99999999999", 512},
             {"", 512},      {"\xff", 512},  {"2 5", 512}};
  for (const auto& c : cas) {
    // The variable changes for each case, and the result follows, so the budget is read at each
    // call rather than once.
    const VariableBudget variable(c.valeur);
    EXPECT_EQ(budget_de_l_environnement(), c.attendu) << (c.valeur ? c.valeur : "(absente)");
  }
}

TEST(NouveauJuge, ModeleExigeAvantToutEndpointPuisRefusDuClient) {
  const std::string refus_modele =
      "REFUS (fail-closed) : aucun modèle de juge déclaré. Nomme-le explicitement — un arbitrage rendu par "
      "un "
      "modèle inconnu n'est pas un arbitrage.";
  const auto rapport = std::make_shared<RapportMuet>();
  for (const std::optional<std::string_view> modele : {std::optional<std::string_view>(), {"  \t"}}) {
    // The endpoint is https, which is refused too, so the model refusal shows that a missing or
    // blank model is checked first.
    auto juge = nouveau_juge("https://127.0.0.1:1/v1", modele, rapport);
    ASSERT_FALSE(juge);
    EXPECT_EQ(juge.error(), refus_modele);
  }
  auto sans_tls = nouveau_juge("https://127.0.0.1:1/v1", "qwen", rapport);
  ASSERT_FALSE(sans_tls);
  EXPECT_TRUE(sans_tls.error().starts_with("REFUS : ce client est raw TCP sans TLS")) << sans_tls.error();

  // The model name is trimmed; a new judge runs 8 in parallel, judges mentions rather than
  // findings, and has seen no stop.
  auto juge = nouveau_juge("http://127.0.0.1:1/v1", "  qwen2.5 ", rapport);
  ASSERT_TRUE(juge) << juge.error();
  EXPECT_EQ((*juge)->modele(), "qwen2.5");
  EXPECT_EQ((*juge)->paralleles(), 8u);
  EXPECT_FALSE((*juge)->juge_les_constats());
  EXPECT_FALSE((*juge)->arret_constate());
  // This test is not in the fixture, so the variable is removed here for the 0 case to fall back
  // to 512.
  const VariableBudget sans_variable(nullptr);
  (*juge)->poser_max_jetons(0);
  EXPECT_EQ((*juge)->budget(), 512u);
  (*juge)->poser_max_jetons(1);
  EXPECT_EQ((*juge)->budget(), 1u);
  // Values from 1 to 16 are kept; 0 and anything above 16 become 1, not the upper bound.
  for (const auto& [demande, retenu] :
       std::vector<std::pair<std::uint32_t, unsigned>>{{1, 1}, {16, 16}, {0, 1}, {17, 1}, {4294967295u, 1}}) {
    (*juge)->poser_paralleles(demande);
    EXPECT_EQ((*juge)->paralleles(), retenu) << demande;
  }
}

// The two prompts byte for byte inside the completion request, the sentence
// inserted as it is (braces included), with the budget of the moment.
TEST_F(JugeLlmTest, UneQuestionParPorteeAvecSonBudget) {
  auto juge = juge_pour(serveur.endpoint(), rapport);
  ASSERT_TRUE(juge);
  // The effort level is sent inside the completion request.
  juge->poser_effort("low");
  serveur.repondre_avec([](const std::string&) { return completion("\"VERDICT: contenu\""); });

  // No explicit maximum is set yet, so the 300 of the variable is the budget this request carries.
  const VariableBudget variable("300");
  // The braces reach the prompt unchanged, so the sentence is not treated as a format string.
  EXPECT_EQ(juge->juger("Rose", "La Rose {0} a fleuri."), verdict_contenu);
  const std::string mentions =
      "Tu participes à une pseudonymisation qui doit PRÉSERVER la matière analytique : on remplace les NOMS "
      "PROPRES (personnes, organisations, lieux — des identifiants) mais on PRÉSERVE les mots communs "
      "(rôles, "
      "fonctions, liens, connecteurs). Le texte vient d'une transcription de parole (erreurs de "
      "transcription "
      "possibles).\n"
      "\n"
      "Dans la phrase suivante, le mot « Rose » est-il employé comme NOM PROPRE d'une personne, organisation "
      "ou lieu précis, ou comme MOT COMMUN de la langue ?\n"
      "\n"
      "Phrase : « La Rose {0} a fleuri. »\n"
      "\n"
      "Raisonne intérieurement si besoin, puis réponds par une SEULE ligne, EXACTEMENT de la forme, SANS "
      "aucune explication ni autre texte :\n"
      "VERDICT: nom   (si c'est un nom propre à pseudonymiser)\n"
      "VERDICT: contenu   (si c'est un mot commun à préserver)";
  // The whole body is compared with what the client builds for the same model, prompt, effort and
  // budget, at temperature 0.0.
  EXPECT_EQ(corps_de(serveur.derniere_requete()),
            client_local::corps_completion("qwen", mentions, std::string("low"), 300, 0.0));

  // Scope true switches to the prompt about findings in already pseudonymised text, and the
  // explicit 64 overrides the 300 still set.
  juge->poser_portee(true);
  juge->poser_max_jetons(64);
  EXPECT_TRUE(juge->juge_les_constats());
  EXPECT_EQ(juge->juger("Bernard", "Le bernard-l'ermite vit ici."), verdict_contenu);
  const std::string constats =
      "Tu contrôles un texte qui a DÉJÀ été pseudonymisé : les identités réelles y ont été remplacées par "
      "des "
      "pseudonymes inventés. Beaucoup de noms propres que tu vas lire sont donc fictifs — ce n'est PAS ce "
      "qu'on te demande de juger.\n"
      "\n"
      "Un contrôle automatique a repéré la suite de lettres « Bernard » parce qu'elle ressemble à une "
      "identité réelle qui aurait dû être remplacée. Il faut savoir si c'est une vraie occurrence oubliée, "
      "ou "
      "une simple coïncidence de lettres.\n"
      "\n"
      "Le texte vient d'une transcription de parole (erreurs de transcription possibles).\n"
      "\n"
      "Phrase : « Le bernard-l'ermite vit ici. »\n"
      "\n"
      "Dans cette phrase, « Bernard » DÉSIGNE-T-IL une personne, une organisation ou un lieu précis — ou "
      "n'est-ce qu'une suite de lettres qui se trouve à l'intérieur d'un mot ordinaire, d'un verbe, d'un "
      "adjectif ou d'un nom commun, sans désigner personne ?\n"
      "\n"
      "IMPORTANT : dans le doute, réponds « nom ». Se tromper en disant « nom » ne coûte qu'une vérification "
      "manuelle ; se tromper en disant « contenu » laisse une identité réelle en clair dans un document "
      "envoyé.\n"
      "\n"
      "Raisonne intérieurement si besoin, puis réponds par une SEULE ligne, EXACTEMENT de la forme, SANS "
      "aucune explication ni autre texte :\n"
      "VERDICT: nom   (cette occurrence désigne bien quelqu'un ou quelque chose de précis)\n"
      "VERDICT: contenu   (simple coïncidence de lettres, ne désigne personne)";
  EXPECT_EQ(corps_de(serveur.derniere_requete()),
            client_local::corps_completion("qwen", constats, std::string("low"), 64, 0.0));
  // A single question writes no line.
  EXPECT_TRUE(visibles(*rapport).empty());
  EXPECT_TRUE(rapport->avancees().empty());
}

TEST_F(JugeLlmTest, CeQueDitChaqueReponse) {
  // Content is read first, outside any think block, and reasoning only when the content is empty.
  // A finish on length without a verdict in the content is a cut, even if the reasoning holds one.
  // Unformatted content is an answer without verdict. Status 500, broken JSON, or an empty answer
  // that stopped normally is a failed call.
  const struct {
    const char* nom;
    ReponseScriptee reponse;
    VerdictArbitrage attendu;
  } cas[] = {
      {"contenu", completion("\"VERDICT: nom\""), {.verdict = verdict_nom}},
      {"bloc de raisonnement",
       completion("\"<think>VERDICT: nom</think>VERDICT: contenu\""),
       {.verdict = verdict_contenu}},
      // The content decides over what the model weighed elsewhere.
      {"contenu puis raisonnement",
       completion("\"VERDICT: nom\"", "\"... ou VERDICT: contenu ?\""),
       {.verdict = verdict_nom}},
      {"raisonnement seul", completion("\"\"", "\"VERDICT: contenu\""), {.verdict = verdict_contenu}},
      // A thinking model that spent its budget before writing its answer.
      {"coupé en pensant",
       completion("\"\"", "\"Hésitons : VERDICT: contenu, ou\"", "\"length\""),
       {.sans_verdict_lisible = true, .coupe_budget = true}},
      {"coupé sans texte",
       completion("\"\"", "", "\"length\""),
       {.sans_verdict_lisible = true, .coupe_budget = true}},
      {"coupé avant la ligne",
       completion("\"Je pense que\"", "", "\"length\""),
       {.sans_verdict_lisible = true, .coupe_budget = true}},
      {"sans format", completion("\"C'est un nom propre.\""), {.sans_verdict_lisible = true}},
      {"statut 500", outils_test::reponse_http(500, "panne"), {.appel_echoue = true}},
      {"JSON illisible", outils_test::reponse_http(200, "{\"choices\":"), {.appel_echoue = true}},
      {"sans texte", completion("\"\"", "", "\"stop\""), {.appel_echoue = true}},
  };
  auto juge = juge_pour(serveur.endpoint(), rapport);
  ASSERT_TRUE(juge);
  for (const auto& c : cas) {
    // Each queued answer is served to one call, in order.
    serveur.ajouter(c.reponse);
    EXPECT_EQ(juge->juger_surface("Rose", "La Rose a fleuri."), c.attendu) << c.nom;
  }
}

// Answers arrive out of order (a pause that depends on the question) yet
// the verdicts keep the order of the questions, whatever the workers.
TEST_F(JugeLlmTest, CentMentionsMemesVerdictsSurUnOuHuitTravailleurs) {
  std::atomic<int> actifs{0};
  std::atomic<int> pic{0};
  // Counts the requests being served at once and keeps the peak; on failure compare_exchange_weak
  // reloads vu, so the loop only ever raises the peak.
  serveur.repondre_avec([&](const std::string& requete) {
    const int maintenant = ++actifs;
    int vu = pic.load();
    while (maintenant > vu && !pic.compare_exchange_weak(vu, maintenant)) {
    }
    // The surface is "Nom" followed by the number, so dropping its first three letters gives back
    // the question index.
    const int i = std::stoi(surface_demandee(requete).substr(3));
    // A pause of i % 4 milliseconds makes answers finish out of order when several workers run.
    std::this_thread::sleep_for(std::chrono::milliseconds(i % 4));
    --actifs;
    const char* contenus[] = {"\"VERDICT: nom\"", "\"VERDICT: contenu\"", "\"je ne sais pas\""};
    // Index i % 3 gives nom, contenu, then no verdict, so 33 of the 100 questions (2, 5, …, 98)
    // get no readable verdict.
    return completion(contenus[i % 3]);
  });
  std::vector<ElementArbitrage> elements;
  std::vector<std::uint8_t> attendus;
  for (int i = 0; i < 100; ++i) {
    elements.push_back({fmt::format("Nom{}", i), fmt::format("Phrase {} de Nom{}.", i, i)});
    attendus.push_back(i % 3 == 0 ? verdict_nom : i % 3 == 1 ? verdict_contenu : verdict_aucun);
  }
  for (const unsigned paralleles : {1u, 8u}) {
    auto juge = juge_pour(serveur.endpoint(), rapport);
    ASSERT_TRUE(juge);
    juge->poser_paralleles(paralleles);
    juge->poser_zone(2, 5);
    pic = 0;
    EXPECT_EQ(juge->juger_lot(elements), attendus) << paralleles;
    // The peak never exceeds the workers asked for, and with 8 it exceeds 1, so the batch really
    // ran in parallel.
    EXPECT_LE(pic.load(), static_cast<int>(paralleles));
    if (paralleles == 8) {
      EXPECT_GT(pic.load(), 1);
    }
  }
  // Each batch: its opening line, then 100 steps counted 1 to 100 in the
  // order answers came, then the warning of the 33 answers without verdict.
  const std::vector<Apercu> apercus = visibles(*rapport);
  // Two batches, each showing its opening line and its warning.
  ASSERT_EQ(apercus.size(), 4u);
  EXPECT_EQ(apercus[0],
            (Apercu{"  arbitrage : zone 2/5 — 100 occurrence(s) floue(s), 1 en parallèle", false}));
  EXPECT_EQ(apercus[2],
            (Apercu{"  arbitrage : zone 2/5 — 100 occurrence(s) floue(s), 8 en parallèle", false}));
  EXPECT_EQ(apercus[3].texte,
            "  ⚠ arbitrage : 33/100 réponse(s) reçues SANS VERDICT LISIBLE — le juge répond sans trancher. "
            "Vérifier que le modèle sait rendre le format demandé. Ce ne sont pas des hésitations.");
  const auto avancees = rapport->avancees();
  // Each batch reports 100 steps; the second batch's steps are entries 100 to 199, and their
  // counts cover 1 to 100 once each, whatever order the answers came in.
  ASSERT_EQ(avancees.size(), 200u);
  std::set<std::uint64_t> faits;
  for (std::size_t k = 100; k < 200; ++k) {
    EXPECT_EQ(avancees[k].total, 100u);
    EXPECT_EQ(avancees[k].texte, fmt::format("  arbitrage : zone 2/5 · {}/100 de ce lot", avancees[k].fait));
    faits.insert(avancees[k].fait);
  }
  EXPECT_EQ(faits.size(), 100u);
  EXPECT_EQ(*faits.begin(), 1u);
  EXPECT_EQ(*faits.rbegin(), 100u);
}

TEST_F(JugeLlmTest, LotsVidesOuCourtsEtSansZone) {
  auto juge = juge_pour(serveur.endpoint(), rapport);
  ASSERT_TRUE(juge);
  // An empty batch sends nothing and writes no line.
  EXPECT_TRUE(juge->juger_lot({}).empty());
  EXPECT_TRUE(visibles(*rapport).empty());

  serveur.ajouter(completion("\"VERDICT: nom\""));
  // Without poser_zone, the opening line and the progress say that the total of batches was not
  // declared.
  EXPECT_EQ(juge->juger_lot({{"Rose", "La Rose a fleuri."}}), std::vector<std::uint8_t>{verdict_nom});
  EXPECT_EQ(serveur.requetes().size(), 1u);
  EXPECT_EQ(
      visibles(*rapport),
      (std::vector<Apercu>{{"  arbitrage : 1 occurrence(s) floue(s), 8 en parallèle (nombre total de lots "
                            "NON DÉCLARÉ par l'appelant)",
                            false}}));
  EXPECT_EQ(
      rapport->avancees(),
      (std::vector<outils_test::Avancee>{
          {1, 1,
           "  arbitrage : 1/1 de ce lot (nombre total de lots NON DÉCLARÉ par l'appelant — cette progression "
           "ne dit rien de l'avancement de la campagne)"}}));
}

TEST_F(JugeLlmTest, AssistantInjoignableUnSeulAvertissement) {
  // A port where nothing listens makes every call fail; each question then gets 2, the value an
  // answer without a readable verdict also gets.
  auto juge = juge_pour(fmt::format("http://127.0.0.1:{}/v1", outils_test::port_sans_ecoute()), rapport);
  ASSERT_TRUE(juge);
  const std::vector<ElementArbitrage> trois = {{"A", "a"}, {"B", "b"}, {"C", "c"}};
  EXPECT_EQ(juge->juger_lot(trois), (std::vector<std::uint8_t>{2, 2, 2}));
  const auto apercus = visibles(*rapport);
  // The opening line and one warning for the three failures together.
  ASSERT_EQ(apercus.size(), 2u);
  EXPECT_EQ(
      apercus[1],
      (Apercu{"  ⚠ arbitrage : 3/3 appel(s) N'ONT RENDU AUCUN VERDICT (juge injoignable, chemin erroné, ou "
              "réponse inexploitable) — ce ne sont pas des hésitations du juge. Vérifier l'endpoint (il doit "
              "inclure le chemin de base, p. ex. « /v1 »).",
              false}));
  // Failed calls are not recorded as a stop.
  EXPECT_FALSE(juge->arret_constate());
}

TEST_F(JugeLlmTest, ReponsesCoupeesSurLeBudget) {
  serveur.ajouter(completion("\"\"", "\"Réfléchissons\"", "\"length\""));
  serveur.ajouter(completion("\"peut-être\""));
  serveur.ajouter(completion("\"VERDICT: nom\""));
  auto juge = juge_pour(serveur.endpoint(), rapport);
  ASSERT_TRUE(juge);
  // With one worker, the three queued answers reach A, B and C in that order, so the expected
  // verdicts line up.
  juge->poser_paralleles(1);
  EXPECT_EQ(juge->juger_lot({{"A", "a"}, {"B", "b"}, {"C", "c"}}), (std::vector<std::uint8_t>{2, 2, 0}));
  const auto apercus = visibles(*rapport);
  ASSERT_EQ(apercus.size(), 2u);
  // Two of three answers had no verdict, and the warning says how many of them were cut on the
  // budget and which variable raises it.
  EXPECT_EQ(apercus[1].texte,
            "  ⚠ arbitrage : 2/3 réponse(s) reçues SANS VERDICT LISIBLE — le juge répond sans trancher. 1 "
            "coupée(s) sur le BUDGET DE JETONS : relancer avec LLM_MAX_JETONS plus grand (défaut 512). Ce ne "
            "sont pas des hésitations.");
}

TEST_F(JugeLlmTest, ArretAvantLeLotAucunAppel) {
  auto juge = juge_pour(serveur.endpoint(), rapport);
  ASSERT_TRUE(juge);
  // A stop already requested before the batch: no request is sent, every question gets 2, only the
  // opening line shows, and the stop is recorded.
  juge->poser_arret([] { return true; });
  EXPECT_EQ(juge->juger_lot({{"A", "a"}, {"B", "b"}, {"C", "c"}, {"D", "d"}}),
            (std::vector<std::uint8_t>{2, 2, 2, 2}));
  EXPECT_TRUE(serveur.requetes().empty());
  EXPECT_EQ(visibles(*rapport).size(), 1u);  // the opening line, no warning
  EXPECT_TRUE(rapport->avancees().empty());
  EXPECT_TRUE(juge->arret_constate());
}

// The request comes while the third answer is being given: the worker ends
// before its fourth question, and the questions not asked are neither
// failures nor answers without verdict.
TEST_F(JugeLlmTest, ArretPendantLeLotFinitAvantLaQuestionSuivante) {
  std::atomic<bool> arret{false};
  std::atomic<int> servies{0};
  serveur.repondre_avec([&](const std::string&) {
    // The stop flag is raised while the third answer is being served; the single worker checks it
    // before its next question.
    if (++servies == 3) arret = true;
    return completion("\"VERDICT: contenu\"");
  });
  auto juge = juge_pour(serveur.endpoint(), rapport);
  ASSERT_TRUE(juge);
  juge->poser_paralleles(1);
  juge->poser_arret([&] { return arret.load(); });
  std::vector<ElementArbitrage> six(6, {"Rose", "La Rose a fleuri."});
  // Three answered questions give 1 and the three never asked give 2, with three progress steps
  // and no warning, since unasked questions count as neither failures nor answers without verdict.
  EXPECT_EQ(juge->juger_lot(six), (std::vector<std::uint8_t>{1, 1, 1, 2, 2, 2}));
  EXPECT_EQ(serveur.requetes().size(), 3u);
  EXPECT_EQ(visibles(*rapport).size(), 1u);
  EXPECT_EQ(rapport->avancees().size(), 3u);
  EXPECT_TRUE(juge->arret_constate());
}

// An endpoint off the loopback: one warning for the whole batch however many
// workers send at once, and the destination stays this machine.
TEST_F(JugeLlmTest, HorsBoucleLocaleUnAvertissementParClient) {
  outils_test::ReseauRedirige reseau;
  // The name resolves to an address off the loopback and port 1234 is mapped to the fake server's
  // port, so the client sees a remote endpoint while the requests still land on this machine.
  reseau.noms["assistant.test"] = {AdresseIp::v4(192, 0, 2, 7, 0)};
  reseau.ports[1234] = serveur.port();
  serveur.repondre_avec([](const std::string&) { return completion("\"VERDICT: nom\""); });
  auto juge = juge_pour("http://assistant.test:1234/v1", rapport, acces_rapide(&reseau));
  ASSERT_TRUE(juge);
  juge->poser_portee(true);
  juge->poser_paralleles(4);
  // The resolved destination is still classified as this machine.
  EXPECT_TRUE(std::holds_alternative<PosteLocal>(juge->destination()));
  EXPECT_EQ(juge->juger_lot(std::vector<ElementArbitrage>(12, {"A", "a"})), std::vector<std::uint8_t>(12, 0));
  // The client emits its warning once per call, 12 times, yet the report below holds a single one.
  EXPECT_EQ(juge->client().avertissements_emis(), 12u);
  std::vector<std::string> avertissements;
  for (const auto& a : rapport->apercus()) {
    if (a.texte.find("NON-LOOPBACK") == std::string::npos) continue;
    // The non-loopback warning is kept in the report but flagged to be hidden from the interface.
    EXPECT_TRUE(a.masquer);
    avertissements.push_back(a.texte);
  }
  ASSERT_EQ(avertissements.size(), 1u);
  // The warning names the host and port and says why the judge must see the surface when checking
  // findings.
  EXPECT_NE(
      avertissements[0].find("(assistant.test:1234) — arbitrage d'un constat résiduel dans le texte DÉJÀ "
                             "pseudonymisé — le juge doit voir la surface pour décider si elle constitue "
                             "une fuite."),
      std::string::npos)
      << avertissements[0];
}

}  // namespace
}  // namespace pseudonymisation::arbitre_llm
