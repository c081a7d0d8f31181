// The client against a fake assistant on the loopback: the bytes of its
// requests, how each way of answering is read (lengths, chunks, errors,
// stalls, closes, sizes), what an error text may never quote, and the single
// warning off the loopback.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include <fmt/format.h>

#include "client_local/client_local.hpp"
#include "outils/rapport_enregistre.hpp"
#include "outils/reseau_redirige.hpp"
#include "outils/serveur_http_factice.hpp"

namespace pseudonymisation::client_local {
namespace {

using namespace std::chrono_literals;
using outils_test::Etape;
using outils_test::RapportEnregistreur;
using outils_test::ReponseScriptee;
using outils_test::ServeurHttpFactice;

// Short time-outs: a stall must end the test in a fraction of a second.
AccesReseau acces_rapide(Reseau* reseau = &reseau_du_systeme()) {
  // Connection gets 2 s, and both reads get 300 ms, so a silent server fails a case quickly. The
  // designated initialisers must follow the declaration order of the fields.
  return AccesReseau{reseau, {.connexion = 2s, .lecture_completion = 300ms, .lecture_modeles = 300ms}};
}

// EXPECT_TRUE records the error text without stopping the test; the nullptr return lets the
// caller's ASSERT_TRUE end it.
std::unique_ptr<ClientLocal> client_pour(
    const std::string& endpoint, std::shared_ptr<RapportAvancement> rapport = std::make_shared<RapportMuet>(),
    AccesReseau acces = acces_rapide()) {
  auto client = nouveau_client(endpoint, std::move(rapport), acces);
  EXPECT_TRUE(client) << (client ? "" : client.error());
  return client ? std::move(*client) : nullptr;
}

tl::expected<ReponseModele, std::string> demander(const ClientLocal& client,
                                                  std::string_view prompt = "Qui est-ce ?") {
  // Model "qwen", 512 tokens, temperature 0.0. The purpose text "arbitrage des mentions" appears
  // in the off-loopback warning checked further down.
  return completer(client, "qwen", prompt, "arbitrage des mentions", 512, 0.0);
}

class Echange : public ::testing::Test {
 protected:
  void SetUp() override { ::unsetenv("LLM_CLE_API"); }
  void TearDown() override { ::unsetenv("LLM_CLE_API"); }
  // A fake server on the loopback, new for each test. Queued answers are given out in the order
  // they were added, as the four-answer test relies on.
  ServeurHttpFactice serveur;
};

TEST_F(Echange, RequeteDeCompletionOctetPourOctet) {
  serveur.ajouter(outils_test::reponse_http(200, outils_test::corps_completion_json("\"VERDICT: nom\"")));
  auto client = client_pour(serveur.endpoint());
  ASSERT_TRUE(client);
  auto reponse = completer(*client, "qwen2.5", "Léa \"D\"\n\x01", "arbitrage", 64, 0.0);
  ASSERT_TRUE(reponse) << reponse.error();
  // The three members compared are the text read from all channels, the finish reason, and the
  // content channel alone.
  EXPECT_EQ(*reponse, (ReponseModele{"VERDICT: nom", "stop", "VERDICT: nom"}));
  // The JSON keys are sorted alphabetically. The quote, the newline and byte 0x01 are escaped,
  // while "é" stays raw UTF-8. Content-Length counts bytes, so "é" counts as two.
  const std::string corps =
      R"({"chat_template_kwargs":{"enable_thinking":false},"max_tokens":64,"messages":[{"content":"Léa \"D\"\n\u0001","role":"user"}],"model":"qwen2.5","stream":false,"temperature":0.0})";
  EXPECT_EQ(serveur.derniere_requete(),
            "POST /v1/chat/completions HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(serveur.port()) +
                "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(corps.size()) +
                "\r\nConnection: close\r\n\r\n" + corps);
}

TEST_F(Echange, CleEtEffortDansLaRequete) {
  ::setenv("LLM_CLE_API", "sk-123", 1);
  serveur.ajouter(outils_test::reponse_http(200, outils_test::corps_completion_json("\"ok\"")));
  // endpoint("") gives an empty base path, so the request goes to "/chat/completions".
  // Authorization comes right after Host, and "reasoning_effort" falls between "model" and
  // "stream" in key order.
  auto client = client_pour(serveur.endpoint(""));
  ASSERT_TRUE(client);
  client->poser_effort("low");
  ASSERT_TRUE(demander(*client, "p"));
  const std::string corps =
      R"({"chat_template_kwargs":{"enable_thinking":false},"max_tokens":512,"messages":[{"content":"p","role":"user"}],"model":"qwen","reasoning_effort":"low","stream":false,"temperature":0.0})";
  EXPECT_EQ(serveur.derniere_requete(),
            "POST /chat/completions HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(serveur.port()) +
                "\r\nAuthorization: Bearer sk-123\r\nContent-Type: "
                "application/json\r\nContent-Length: " +
                std::to_string(corps.size()) + "\r\nConnection: close\r\n\r\n" + corps);
}

// hote() stores the IPv6 host without brackets, but the Host header adds them back around it.
TEST_F(Echange, HoteIpv6EntreCrochets) {
  ServeurHttpFactice v6(ServeurHttpFactice::Famille::V6);
  v6.ajouter(outils_test::reponse_http(200, R"({"data":[]})"));
  v6.ajouter(outils_test::reponse_http(200, outils_test::corps_completion_json("\"ok\"")));
  auto client = client_pour(v6.endpoint());
  ASSERT_TRUE(client);
  EXPECT_EQ(client->hote(), "::1");
  const auto resolue = resoudre_adresse(*client);
  ASSERT_TRUE(resolue);
  EXPECT_TRUE(resolue->boucle_locale);
  const std::string hote = "Host: [::1]:" + std::to_string(v6.port()) + "\r\n";
  EXPECT_EQ(requete_liste_modeles(*client),
            "GET /v1/models HTTP/1.1\r\n" + hote + "Connection: close\r\n\r\n");
  // interroger sends the raw request to the resolved address and returns the answer's body.
  auto liste = interroger(*client, resolue->adresse, requete_liste_modeles(*client), "", 1s);
  ASSERT_TRUE(liste) << liste.error();
  EXPECT_EQ(*liste, R"({"data":[]})");
  ASSERT_TRUE(demander(*client));
  // The server saw exactly the model list followed by the completion, both with the bracketed
  // Host.
  ASSERT_EQ(v6.requetes().size(), 2u);
  EXPECT_EQ(v6.requetes()[0], "GET /v1/models HTTP/1.1\r\n" + hote + "Connection: close\r\n\r\n");
  EXPECT_EQ(v6.requetes()[1].rfind("POST /v1/chat/completions HTTP/1.1\r\n" + hote, 0), 0u);
}

std::vector<std::string> en_tranches(std::string_view texte, std::size_t taille) {
  std::vector<std::string> tranches;
  // The last piece may be shorter than taille, and an empty text gives no pieces.
  for (std::size_t i = 0; i < texte.size(); i += taille) tranches.emplace_back(texte.substr(i, taille));
  return tranches;
}

TEST_F(Echange, ManieresDeRepondreLues) {
  const std::string long_contenu(3000, 'x');
  // A 3000-character content inside the completion JSON, so the body spans several 700-byte
  // chunks.
  const std::string corps_long = outils_test::corps_completion_json("\"VERDICT: " + long_contenu + "\"");
  const auto tranches = en_tranches(corps_long, 700);

  struct Cas {
    std::string nom;
    ReponseScriptee reponse;
    std::string texte_attendu;
  };
  std::vector<Cas> cas;
  cas.push_back(
      {"Content-Length", outils_test::reponse_http(200, outils_test::corps_completion_json("\"a\"")), "a"});
  cas.push_back(
      {"tranches (Ollama)", outils_test::reponse_par_tranches(200, tranches), "VERDICT: " + long_contenu});
  // Pieces arriving apart, cut in the middle of a size line and of a chunk's end.
  {
    // The bytes of a two-chunk answer (the first chunk is 10 bytes) are resent in 97-byte pieces 1
    // ms apart. Some pieces therefore end inside a size line or a chunk's closing CRLF.
    const std::string octets =
        outils_test::reponse_par_tranches(200, {corps_long.substr(0, 10), corps_long.substr(10)})
            .etapes[0]
            .octets;
    ReponseScriptee morcelee;
    for (std::size_t i = 0; i < octets.size(); i += 97)
      morcelee.etapes.push_back({octets.substr(i, 97), 1ms});
    cas.push_back({"tranches morcelées", morcelee, "VERDICT: " + long_contenu});
  }
  // An HTTP/1.0 answer with no length: its body ends only when the server closes.
  cas.push_back(
      {"sans longueur, jusqu'à la fermeture",
       outils_test::reponse_brute("HTTP/1.0 200 OK\r\n\r\n" + outils_test::corps_completion_json("\"b\"")),
       "b"});
  // A server that ignores "Connection: close": the announced length ends the answer, not the close.
  {
    auto garde = outils_test::reponse_http(200, outils_test::corps_completion_json("\"c\""));
    garde.garder_ouverte = true;
    cas.push_back({"longueur puis connexion gardée", garde, "c"});
  }
  {
    auto garde = outils_test::reponse_par_tranches(200, {outils_test::corps_completion_json("\"d\"")});
    garde.garder_ouverte = true;
    cas.push_back({"tranches puis connexion gardée", garde, "d"});
  }
  {
    const std::string corps = outils_test::corps_completion_json("\"e\"");
    // The reader must handle lowercase header names, a capitalised "Chunked", a chunk extension
    // after the hex size, and a trailer. The case succeeds with the whole JSON even though
    // Content-Length says 3, so the chunked encoding takes precedence over the length.
    cas.push_back(
        {"en-têtes en minuscules, extension de tranche, trailer",
         outils_test::reponse_brute(fmt::format(
             "HTTP/1.1 200 OK\r\ncontent-length: 3\r\ntransfer-encoding: Chunked\r\n\r\n{:X};x=1\r\n{}\r\n"
             "0\r\nX-Fin: 1\r\n\r\n",
             corps.size(), corps)),
         "e"});
  }

  for (auto& c : cas) {
    serveur.ajouter(c.reponse);
    // Each case builds a new client against the same server, which hands out the next queued
    // answer.
    auto client = client_pour(serveur.endpoint());
    ASSERT_TRUE(client);
    auto reponse = demander(*client);
    ASSERT_TRUE(reponse) << c.nom << " : " << reponse.error();
    EXPECT_EQ(reponse->texte, c.texte_attendu) << c.nom;
  }
}

TEST_F(Echange, EchecsDeLEchangeAvecLeurTexte) {
  const std::string mille(1000, 'e');
  const std::string bonne_tete = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n";
  struct Cas {
    std::string nom;
    ReponseScriptee reponse;
    std::string erreur;
  };
  std::vector<Cas> cas;
  cas.push_back({"404 vide", outils_test::reponse_http(404, ""),
                 "le modèle local a répondu : HTTP/1.1 404 Not Found (corps vide)"});
  // The body is trimmed and then cut to 400 characters, so "  " + 1000 'e' + "  " gives 400 'e'.
  cas.push_back(
      {"500 long", outils_test::reponse_http(500, "  " + mille + "  "),
       "le modèle local a répondu : HTTP/1.1 500 Internal Server Error — " + std::string(400, 'e')});
  // The status is read from the code after the version, not from a "200" found elsewhere in the
  // line.
  cas.push_back({"500 dont la raison contient 200",
                 outils_test::reponse_brute("HTTP/1.1 500 Erreur 200\r\nContent-Length: 4\r\n\r\nboum"),
                 "le modèle local a répondu : HTTP/1.1 500 Erreur 200 — boum"});
  // An unreadable status line is quoted whole, together with the body.
  cas.push_back({"ligne d'état illisible", outils_test::reponse_brute("SALUT 200\r\n\r\n{}"),
                 "le modèle local a répondu : SALUT 200 — {}"});
  cas.push_back({"sans séparateur", outils_test::reponse_brute("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n{}"),
                 "réponse HTTP sans séparateur d'en-têtes"});
  cas.push_back({"fermeture au milieu du corps",
                 outils_test::reponse_brute(bonne_tete + std::string(40, ' ')),
                 "réponse HTTP tronquée : 40 octets reçus sur les 100 annoncés"});
  cas.push_back(
      {"fermeture au milieu des tranches",
       outils_test::reponse_brute("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n{\"choices\":"),
       "réponse HTTP tronquée : la connexion s'est fermée avant la dernière tranche du corps"});
  cas.push_back({"tranche mal formée",
                 outils_test::reponse_brute(
                     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n"),
                 "réponse HTTP illisible : découpage du corps en tranches mal formé"});
  cas.push_back({"longueur illisible",
                 outils_test::reponse_brute("HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n{}"),
                 "réponse HTTP illisible : longueur du corps (Content-Length) invalide"});
  // One byte over 16 MiB (16 × 1024 × 1024 = 16777216): the length in the header is refused before
  // any body arrives.
  cas.push_back({"longueur annoncée trop grande",
                 outils_test::reponse_brute("HTTP/1.1 200 OK\r\nContent-Length: 16777217\r\n\r\n{"),
                 "réponse du modèle local trop volumineuse (plus de 16 Mio) : lecture abandonnée"});
  {
    // No steps and the connection kept open: nothing is ever sent, so the 300 ms read limit ends
    // the call.
    ReponseScriptee muet;
    muet.garder_ouverte = true;
    cas.push_back({"silence", muet, "lecture : délai de lecture dépassé"});
  }
  {
    ReponseScriptee tete_puis_silence = outils_test::reponse_brute(bonne_tete + "{\"cho");
    tete_puis_silence.garder_ouverte = true;
    cas.push_back({"silence au milieu du corps", tete_puis_silence, "lecture : délai de lecture dépassé"});
  }
  cas.push_back(
      {"200 avec un objet d'erreur",
       outils_test::reponse_http(200, R"({"error":{"message":"model 'qwen' not found","code":404}})"),
       "le modèle local a renvoyé une erreur : model 'qwen' not found"});
  // An error given as blank text counts as having no message.
  cas.push_back({"200 avec une erreur en texte", outils_test::reponse_http(200, R"({"error":"  "})"),
                 "le modèle local a renvoyé une erreur (sans message)"});

  for (auto& c : cas) {
    serveur.ajouter(c.reponse);
    auto client = client_pour(serveur.endpoint());
    ASSERT_TRUE(client);
    auto reponse = demander(*client);
    ASSERT_FALSE(reponse) << c.nom;
    EXPECT_EQ(reponse.error(), c.erreur) << c.nom;
  }
}

TEST_F(Echange, CorpsTropVolumineuxAbandonne) {
  // No framing, so only the cap stops the reading.
  std::string octets = "HTTP/1.1 200 OK\r\n\r\n";
  // The header bytes count toward the cap: the whole answer is padded with spaces to one byte over
  // taille_maximale_reponse.
  octets.resize(taille_maximale_reponse + 1, ' ');
  serveur.ajouter(outils_test::reponse_brute(std::move(octets)));
  auto client = client_pour(serveur.endpoint(), std::make_shared<RapportMuet>(),
                            AccesReseau{&reseau_du_systeme(), {.lecture_completion = 5s}});
  ASSERT_TRUE(client);
  auto reponse = demander(*client);
  ASSERT_FALSE(reponse);
  EXPECT_EQ(reponse.error(),
            "réponse du modèle local trop volumineuse (plus de 16 Mio) : lecture abandonnée");
}

TEST_F(Echange, ConnexionRefuseeNommeLaConnexion) {
  // The connection attempt fails, and the error text wraps the system's message.
  auto client = client_pour("http://127.0.0.1:" + std::to_string(outils_test::port_sans_ecoute()) + "/v1");
  ASSERT_TRUE(client);
  auto reponse = demander(*client);
  ASSERT_FALSE(reponse);
  EXPECT_EQ(reponse.error(), "connexion au modèle local impossible : Connection refused");
}

TEST_F(Echange, AucunTexteDErreurNeCiteLeTexteEnvoyeNiLaCle) {
  ::setenv("LLM_CLE_API", "sk-tres-secrete", 1);
  const std::string prompt = "Le contrat de Jean-Baptiste Lemarchand-Durocher, gérant de la SARL Bois Joli.";
  const std::string echo_json =
      R"({"detail":[{"loc":["body","messages",0,"content"],"input":"Le contrat de Jean-Baptiste Lemarchand"}]})";
  // Four answers in turn. A 422 whose body echoes part of the prompt, and a 400 whose body echoes
  // the key. A 200 whose error message echoes the end of the prompt. Finally a 200 whose JSON is
  // cut off in the middle of the content.
  serveur.ajouter(outils_test::reponse_http(422, echo_json));
  serveur.ajouter(outils_test::reponse_http(400, "bad header: Authorization: Bearer sk-tres-secrete"));
  serveur.ajouter(
      outils_test::reponse_http(200, R"({"error":{"message":"trop long : gérant de la SARL Bois Joli"}})"));
  // A successful body cut short: the parser's message must not carry its last words.
  serveur.ajouter(
      outils_test::reponse_http(200, R"({"choices":[{"message":{"content":"VERDICT: Lemarchand-Duroch)"));
  auto client = client_pour(serveur.endpoint());
  ASSERT_TRUE(client);
  std::vector<std::string> erreurs;
  for (int i = 0; i < 4; ++i) {
    auto reponse = demander(*client, prompt);
    ASSERT_FALSE(reponse);
    erreurs.push_back(reponse.error());
  }
  EXPECT_EQ(
      erreurs[0],
      "le modèle local a répondu : HTTP/1.1 422 Status — (corps non cité : il reprend le texte envoyé)");
  // Every occurrence of the key is replaced by "[clé masquée]"; the rest of the body is quoted.
  EXPECT_EQ(erreurs[1],
            "le modèle local a répondu : HTTP/1.1 400 Bad Request — bad header: Authorization: Bearer "
            "[clé masquée]");
  EXPECT_EQ(erreurs[2],
            "le modèle local a renvoyé une erreur : (corps non cité : il reprend le texte envoyé)");
  // Only the prefix is fixed for a parse failure, but the loop below checks that nothing from the
  // prompt follows it.
  EXPECT_EQ(erreurs[3].rfind("réponse du modèle illisible : ", 0), 0u);
  // No error text may contain a piece of the prompt or of the key.
  for (const auto& e : erreurs) {
    EXPECT_EQ(e.find("Lemarchand"), std::string::npos) << e;
    EXPECT_EQ(e.find("Bois Joli"), std::string::npos) << e;
    EXPECT_EQ(e.find("sk-tres"), std::string::npos) << e;
  }
}

TEST_F(Echange, AvertitUneFoisHorsBoucleLocaleEtCompteChaqueAppel) {
  outils_test::ReseauRedirige reseau;
  // One loopback and one documentation address: not on the loopback.
  reseau.noms["double.test"] = {AdresseIp::v4(127, 0, 0, 1, 0), AdresseIp::v4(192, 0, 2, 1, 0)};
  reseau.noms["boucle.test"] = {AdresseIp::v4(127, 0, 0, 1, 0), AdresseIp::v6_boucle(0)};
  // Every request gets the same answer, which lets eight concurrent calls all succeed.
  serveur.repondre_avec([](const std::string&) {
    return outils_test::reponse_http(200, outils_test::corps_completion_json("\"ok\""));
  });
  const std::string port = std::to_string(serveur.port());

  auto rapport = std::make_shared<RapportEnregistreur>();
  auto distant = client_pour("http://double.test:" + port + "/v1", rapport, acces_rapide(&reseau));
  ASSERT_TRUE(distant);
  EXPECT_FALSE(resoudre_adresse(*distant)->boucle_locale);
  std::vector<std::thread> fils;
  // Eight threads share one const client, and each call is counted.
  for (int i = 0; i < 8; ++i) fils.emplace_back([&] { EXPECT_TRUE(demander(*distant)); });
  for (auto& f : fils) f.join();
  // The counter equals the number of calls, while the reporter received a single warning line.
  EXPECT_EQ(distant->avertissements_emis(), 8u);
  const auto apercus = rapport->apercus();
  ASSERT_EQ(apercus.size(), 2u);  // the announcement, then the one warning
  EXPECT_EQ(apercus[1].texte,
            "⚠ FORMES RÉELLES EN CLAIR vers un endpoint NON-LOOPBACK (double.test:" + port +
                ") — arbitrage des mentions. Destination souveraine déclarée par l'opérateur "
                "(ADR-037) : aucun blocage.\n  (signalé une seule fois pour ce client ; "
                "`avertissements_emis()` en tient le compte)");
  // The warning is sent with masquer set.
  EXPECT_TRUE(apercus[1].masquer);

  // All of this host's addresses are on the loopback, so no warning is given or counted. The
  // shared reporter gains only this client's announcement.
  auto local = client_pour("http://boucle.test:" + port + "/v1", rapport, acces_rapide(&reseau));
  ASSERT_TRUE(local);
  ASSERT_TRUE(demander(*local));
  EXPECT_EQ(local->avertissements_emis(), 0u);
  EXPECT_EQ(rapport->apercus().size(), 3u);  // its announcement only
}

}  // namespace
}  // namespace pseudonymisation::client_local
