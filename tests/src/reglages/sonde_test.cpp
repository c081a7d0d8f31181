// The probe of a server's models and the autodetection, against fake
// assistants on the loopback; each failure becomes the sentence of the answer.
#include "reglages/sonde.hpp"

#include <gtest/gtest.h>

#include "json/json.hpp"
#include "outils/rapport_enregistre.hpp"
#include "outils/reseau_redirige.hpp"
#include "outils/serveur_http_factice.hpp"

namespace pseudonymisation::reglages {
namespace {

using namespace std::chrono_literals;
using outils_test::reponse_http;
using outils_test::ServeurHttpFactice;

// Short timeouts (2 s to connect, 300 ms to read the model list) make the silent-server case end
// quickly. The network defaults to the system one but can be swapped for a redirecting one.
client_local::AccesReseau acces_rapide(Reseau* reseau = &reseau_du_systeme()) {
  return {reseau, {.connexion = 2s, .lecture_modeles = 300ms}};
}

// RapportMuet swallows the announcement the probe makes.
ResultatSonde sonder_vite(std::string_view endpoint) {
  return sonder(endpoint, acces_rapide(), std::make_shared<RapportMuet>());
}

// From the first body, ids are trimmed, and empty, non-string and missing ids are dropped.
// Duplicates merge, and the rest is sorted: {"qwen"," qwen ","llama","",3,{}} gives
// {"llama","qwen"}, announced as 2 models. A body split inside a string still parses, and one
// model takes the singular.
TEST(Sonder, ListesDeModeles) {
  ServeurHttpFactice serveur;
  struct Cas {
    outils_test::ReponseScriptee reponse;
    ResultatSonde attendu;
  };
  // An empty or null data still counts as reachable. A missing or non-array data, or a bare array,
  // means no list of names; non-JSON is unreadable. A 404 is unreachable and quotes the status
  // line with the trimmed body, or "(corps vide)".
  const Cas cas[] = {
      {reponse_http(
           200,
           R"({"object":"list","data":[{"id":"qwen"},{"id":" qwen "},{"id":"llama"},{"id":""},{"id":3},{}]})"),
       {true, {"llama", "qwen"}, "Connexion réussie — 2 modèles disponibles"}},
      {outils_test::reponse_par_tranches(200, {R"({"data":[{"id":"mistral)", R"(:7b"}]})"}),
       {true, {"mistral:7b"}, "Connexion réussie — 1 modèle disponible"}},
      {reponse_http(200, R"({"data":[]})"),
       {true, {}, "L'assistant est joignable, mais aucun modèle n'est chargé."}},
      {reponse_http(200, R"({"data":null})"),
       {true, {}, "L'assistant est joignable, mais aucun modèle n'est chargé."}},
      {reponse_http(200, R"({"models":[{"name":"x"}]})"),
       {true, {}, "l'assistant est joignable, mais n'a pas renvoyé de liste de noms."}},
      {reponse_http(200, R"({"data":{"id":"x"}})"),
       {true, {}, "l'assistant est joignable, mais n'a pas renvoyé de liste de noms."}},
      {reponse_http(200, R"(["qwen"])"),
       {true, {}, "l'assistant est joignable, mais n'a pas renvoyé de liste de noms."}},
      {reponse_http(200, "<html>LM Studio</html>"),
       {true, {}, "l'assistant a répondu, mais la liste des noms est illisible."}},
      {reponse_http(404, ""),
       {false,
        {},
        "L'assistant n'a pas répondu : le modèle local a répondu : HTTP/1.1 404 Not Found (corps vide)"}},
      {reponse_http(404, " Unexpected endpoint "),
       {false,
        {},
        "L'assistant n'a pas répondu : le modèle local a répondu : HTTP/1.1 404 Not Found — Unexpected "
        "endpoint"}},
  };
  for (const auto& c : cas) {
    serveur.ajouter(c.reponse);
    EXPECT_EQ(ecrire_json(sonder_vite(serveur.endpoint())), ecrire_json(c.attendu));
  }
  // The path is the endpoint's "/v1" plus "/models". Host carries the port, and the request has no
  // other header.
  EXPECT_EQ(serveur.derniere_requete(), "GET /v1/models HTTP/1.1\r\nHost: 127.0.0.1:" +
                                            std::to_string(serveur.port()) + "\r\nConnection: close\r\n\r\n");
}

// A blank or non-http address gets the validation sentence, with a missing scheme treated like
// https. A port without a listener gets the plain "ne répond pas" sentence. An out-of-range port
// and a server that stays silent past 300 ms keep their raw cause behind "n'a pas répondu".
TEST(Sonder, AssistantInjoignable) {
  ServeurHttpFactice muet;
  outils_test::ReponseScriptee silence;
  silence.garder_ouverte = true;
  muet.ajouter(silence);
  struct Cas {
    std::string endpoint;
    std::string message;
  };
  const Cas cas[] = {
      {"  ", "indiquez où se trouve votre assistant."},
      {"https://127.0.0.1:1234/v1", "L'adresse doit commencer par http:// (pas https)."},
      {"127.0.0.1:1234", "L'adresse doit commencer par http:// (pas https)."},
      {"http://127.0.0.1:" + std::to_string(outils_test::port_sans_ecoute()) + "/v1",
       "L'assistant ne répond pas. Est-il allumé ? L'adresse est-elle la bonne ?"},
      {"http://127.0.0.1:99999/v1",
       "L'assistant n'a pas répondu : port illisible dans \"http://127.0.0.1:99999/v1\""},
      {muet.endpoint(), "L'assistant n'a pas répondu : lecture : délai de lecture dépassé"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(ecrire_json(sonder_vite(c.endpoint)), ecrire_json(ResultatSonde{false, {}, c.message}))
        << c.endpoint;
  }
}

// The probe announces the declared endpoint once to the report, marked to be masked.
TEST(Sonder, LAnnonceVaAuRapportDonneMasquee) {
  ServeurHttpFactice serveur;
  serveur.ajouter(reponse_http(200, R"({"data":[]})"));
  auto rapport = std::make_shared<outils_test::RapportEnregistreur>();
  EXPECT_TRUE(sonder(serveur.endpoint(), acces_rapide(), rapport).joignable);
  ASSERT_EQ(rapport->apercus().size(), 1u);
  EXPECT_TRUE(rapport->apercus()[0].masquer);
  EXPECT_EQ(rapport->apercus()[0].texte.rfind("→ ClientLocal : endpoint déclaré 127.0.0.1:", 0), 0u);
}

TEST(MessageConnexion, TroisPhrases) {
  EXPECT_EQ(message_connexion("connexion au modèle local impossible : Connection refused"),
            "L'assistant ne répond pas. Est-il allumé ? L'adresse est-elle la bonne ?");
  EXPECT_EQ(message_connexion("lecture : Connection reset by peer"),
            "L'assistant ne répond pas. Est-il allumé ? L'adresse est-elle la bonne ?");
  EXPECT_EQ(message_connexion("REFUS : … https:// …"), "L'adresse doit commencer par http:// (pas https).");
  EXPECT_EQ(message_connexion("aucune adresse"), "L'assistant n'a pas répondu : aucune adresse");
}

TEST(AutodetectionAssistant, LesDeuxAdressesParDefaut) {
  // The default ports are sent to fake assistants on free ports, so that the
  // test never meets a real server of this machine.
  ServeurHttpFactice lmstudio;
  ServeurHttpFactice ollama;
  for (auto* s : {&lmstudio, &ollama}) {
    s->repondre_avec([](const std::string&) { return reponse_http(200, R"({"data":[{"id":"m"}]})"); });
  }
  // Each call builds its own redirection, sending ports 1234 and 11434 to the chosen ports. The
  // Host lines below still show the default ports because only the connection is redirected.
  const auto detecter = [](std::uint16_t port_lmstudio, std::uint16_t port_ollama) {
    outils_test::ReseauRedirige reseau;
    reseau.ports = {{1234, port_lmstudio}, {11434, port_ollama}};
    return autodetection_assistant(acces_rapide(&reseau));
  };
  EXPECT_EQ(detecter(lmstudio.port(), ollama.port()), (DetectionAssistants{true, true}));
  EXPECT_EQ(detecter(outils_test::port_sans_ecoute(), ollama.port()), (DetectionAssistants{false, true}));
  EXPECT_EQ(detecter(outils_test::port_sans_ecoute(), outils_test::port_sans_ecoute()),
            (DetectionAssistants{false, false}));
  EXPECT_EQ(lmstudio.derniere_requete(),
            "GET /v1/models HTTP/1.1\r\nHost: 127.0.0.1:1234\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(ollama.derniere_requete(),
            "GET /v1/models HTTP/1.1\r\nHost: 127.0.0.1:11434\r\nConnection: close\r\n\r\n");
  // The detection serialises as one boolean per default address, named lmstudio and ollama.
  EXPECT_EQ(ecrire_json(DetectionAssistants{false, true}), R"({"lmstudio":false,"ollama":true})");
}

}  // namespace
}  // namespace pseudonymisation::reglages
