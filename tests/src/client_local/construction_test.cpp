// Building a client: how an endpoint is read or refused, the bearer key from
// the environment, and the announcement line given once per host, port and
// reporter.
#include <gtest/gtest.h>

#include <cstdlib>

#include "client_local/client_local.hpp"
#include "outils/rapport_enregistre.hpp"
#include "outils/reseau_redirige.hpp"

namespace pseudonymisation::client_local {
namespace {

using outils_test::RapportEnregistreur;
using outils_test::ReseauRedirige;
namespace pp = pseudonymisation;

// Every name of these tests resolves without asking a real resolver.
ReseauRedirige& reseau_des_essais() {
  // One redirected network shared by every test in this file; the lambda below fills its tables
  // the first time this function runs.
  static ReseauRedirige reseau;
  // A function-local static initialised by an immediately called lambda runs the filling exactly
  // once, and C++ makes that first initialisation thread-safe.
  static const bool pret = [] {
    for (const char* nom : {"127.0.0.1", "localhost", "host", "serveur"}) {
      // Every plain name maps to the IPv4 loopback, so the construction tests never depend on the
      // machine's resolver.
      reseau.noms[nom] = {pp::AdresseIp::v4(127, 0, 0, 1, 0)};
    }
    reseau.noms["::1"] = {pp::AdresseIp::v6_boucle(0)};
    // An empty address list: the refusal cases expect "ne résout vers aucune adresse" for this
    // name, which is a different outcome from a resolver failure.
    reseau.noms["vide.test"] = {};
    // A resolver failure with its message; the refusal quotes this message after "irrésoluble : ".
    reseau.echecs["nulle-part.test"] = "Name or service not known";
    return true;
  }();
  (void)pret;
  return reseau;
}

// A null reporter is replaced by a RapportMuet, so nouveau_client always receives a reporter. The
// second member of AccesReseau is left at its defaults.
tl::expected<std::unique_ptr<ClientLocal>, std::string> construire(
    std::optional<std::string_view> endpoint, std::shared_ptr<RapportAvancement> rapport = nullptr) {
  return nouveau_client(endpoint, rapport ? rapport : std::make_shared<RapportMuet>(),
                        AccesReseau{&reseau_des_essais(), {}});
}

// LLM_CLE_API is cleared before and after each test. Otherwise a key set in the shell or by an
// earlier test would add an Authorization header and change the announcement text.
class SansCle : public ::testing::Test {
 protected:
  void SetUp() override { ::unsetenv("LLM_CLE_API"); }
  void TearDown() override { ::unsetenv("LLM_CLE_API"); }
};

using NouveauClient = SansCle;

TEST_F(NouveauClient, LitHotePortEtCheminDeBase) {
  struct Cas {
    std::string_view endpoint;
    std::string_view hote;
    std::uint16_t port;
    std::string_view chemin_base;
  };
  // Traced from the cases: surrounding spaces are trimmed and trailing slashes dropped, so
  // "/v1///" becomes "/v1". No port gives 80. Brackets are not kept in hote(), and text after "]"
  // without ":" leaves port 80. A leading "+" and leading zeros are read, so "0080" gives 80, and
  // 65535 is the highest port accepted.
  const Cas cas[] = {
      {"http://127.0.0.1:1234/v1", "127.0.0.1", 1234, "/v1"},
      {"  http://127.0.0.1:1234/v1/  ", "127.0.0.1", 1234, "/v1"},
      {"http://127.0.0.1:1234/v1///", "127.0.0.1", 1234, "/v1"},
      {"http://localhost", "localhost", 80, ""},
      {"http://serveur/api/v1", "serveur", 80, "/api/v1"},
      {"http://[::1]:11434/v1", "::1", 11434, "/v1"},
      {"http://[::1]x", "::1", 80, ""},
      {"http://[::1]", "::1", 80, ""},
      {"http://host:+8080", "host", 8080, ""},
      {"http://host:0080/v1", "host", 80, "/v1"},
      {"http://host:65535", "host", 65535, ""},
  };
  // A fresh client also has no reasoning effort set and no warning counted.
  for (const auto& c : cas) {
    auto client = construire(c.endpoint);
    ASSERT_TRUE(client) << c.endpoint << " : " << client.error();
    EXPECT_EQ((*client)->hote(), c.hote) << c.endpoint;
    EXPECT_EQ((*client)->port(), c.port) << c.endpoint;
    EXPECT_EQ((*client)->chemin_base(), c.chemin_base) << c.endpoint;
    EXPECT_FALSE((*client)->effort_raisonnement());
    EXPECT_EQ((*client)->avertissements_emis(), 0u);
  }
}

TEST_F(NouveauClient, RefusAvecLeTexteExact) {
  const std::string sans_tls =
      "REFUS : ce client est raw TCP sans TLS — seul le schéma http:// est accepté (reçu {}). Un endpoint "
      "https:// "
      "direct exige une pile TLS (chantier séparé, ADR-037 §4) ; pour un serveur souverain distant, passe "
      "par un "
      "tunnel SSH (entrée locale http).";
  // Replaces only the first "{}" of the template with the quoted endpoint. The template is taken
  // by value, so each call edits its own copy.
  const auto avec = [](std::string modele, std::string_view cite) {
    return modele.replace(modele.find("{}"), 2, cite);
  };
  const std::string aucun =
      "REFUS (fail-closed, ADR-037) : aucun endpoint LLM déclaré. Déclare-le explicitement (config/variable "
      "d'environnement) avant tout envoi de texte réel — pas de destination par défaut.";
  // A line break would add header lines of its own to the request.
  const std::string controle =
      "REFUS : l'endpoint {} contient un caractère de contrôle (retour à la ligne, tabulation…) : il "
      "ajouterait ses propres lignes à la requête.";
  struct Cas {
    std::optional<std::string_view> endpoint;
    std::string refus;
  };
  const Cas cas[] = {
      {std::nullopt, aucun},
      {"http://host/v1\r\nX-Injecte: oui", avec(controle, "\"http://host/v1\\r\\nX-Injecte: oui\"")},
      {"http://host\n:1234/v1", avec(controle, "\"http://host\\n:1234/v1\"")},
      {"http://host:1234/v1\x7f", avec(controle, "\"http://host:1234/v1\\u{7f}\"")},
      {" \t\n", aucun},
      {"https://127.0.0.1:1234/v1", avec(sans_tls, "\"https://127.0.0.1:1234/v1\"")},
      {"HTTP://127.0.0.1:1234", avec(sans_tls, "\"HTTP://127.0.0.1:1234\"")},
      {" 127.0.0.1:1234 ", avec(sans_tls, "\"127.0.0.1:1234\"")},
      {"hôte\t\"x\"", avec(sans_tls, "\"hôte\\t\\\"x\\\"\"")},
      {"http://[::1", "adresse IPv6 mal formée dans \"http://[::1\""},
      {"http://host:", "port illisible dans \"http://host:\""},
      {"http://host:99999", "port illisible dans \"http://host:99999\""},
      {"http://host:65536/v1", "port illisible dans \"http://host:65536/v1\""},
      {"http://host:+", "port illisible dans \"http://host:+\""},
      {"http://host:-80", "port illisible dans \"http://host:-80\""},
      {"http://host:++80", "port illisible dans \"http://host:++80\""},
      {"http://host:8o", "port illisible dans \"http://host:8o\""},
      {"http://[::1]:x", "port illisible dans \"http://[::1]:x\""},
      {"http://nulle-part.test:1234", "hôte \"nulle-part.test\" irrésoluble : Name or service not known"},
      {"http://vide.test", "hôte \"vide.test\" ne résout vers aucune adresse"},
  };
  // Every case must fail, with exactly the expected text.
  for (const auto& c : cas) {
    auto client = construire(c.endpoint);
    ASSERT_FALSE(client) << c.endpoint.value_or("(absent)");
    EXPECT_EQ(client.error(), c.refus);
  }
}

// An announcement is made at most once per host, port and reporter. A second base path on 4101 is
// not announced again for the first reporter, while 4102 is. A different reporter gets its own
// line for 4101.
TEST_F(NouveauClient, AnnonceUneFoisParHotePortEtRapport) {
  auto premier = std::make_shared<RapportEnregistreur>();
  auto second = std::make_shared<RapportEnregistreur>();
  ASSERT_TRUE(construire("http://serveur:4101/v1", premier));
  ASSERT_TRUE(construire("http://serveur:4101/autre", premier));  // same host and port: already announced
  ASSERT_TRUE(construire("http://serveur:4102/v1", premier));
  ASSERT_TRUE(construire("http://serveur:4101/v1", second));
  const std::vector<outils_test::Apercu> attendus = {
      {"→ ClientLocal : endpoint déclaré serveur:4101 (http, destination souveraine de l'opérateur — "
       "ADR-037)",
       true},
      {"→ ClientLocal : endpoint déclaré serveur:4102 (http, destination souveraine de l'opérateur — "
       "ADR-037)",
       true},
  };
  // The second member of each Apercu is the masquer flag, which is set on these lines.
  EXPECT_EQ(premier->apercus(), attendus);
  EXPECT_EQ(second->apercus(), std::vector<outils_test::Apercu>{attendus[0]});
  // Building a client makes no reporter call other than the announcement.
  EXPECT_EQ(premier->autres_appels(), 0);
}

// Each iteration's reporter is released at the end of the loop body. Each new reporter must still
// receive exactly one announcement, so the record of announced reporters must not count a
// successor as already announced.
TEST_F(NouveauClient, UnRapportDisparuNePrivePasSonSuccesseurDeLAnnonce) {
  for (int i = 0; i < 3; ++i) {
    auto rapport = std::make_shared<RapportEnregistreur>();
    ASSERT_TRUE(construire("http://serveur:4103", rapport));
    EXPECT_EQ(rapport->apercus().size(), 1u) << "tour " << i;
  }
}

// The announcement names the variable but never shows its value. The header carries the value
// exactly as set, so the surrounding spaces give two spaces after "Bearer".
TEST_F(NouveauClient, CleDeLEnvironnementSignaleeSansEtreEcrite) {
  ::setenv("LLM_CLE_API", " sk-secret ", 1);
  auto rapport = std::make_shared<RapportEnregistreur>();
  auto client = construire("http://serveur:4104/v1", rapport);
  ASSERT_TRUE(client);
  EXPECT_TRUE((*client)->a_une_cle());
  ASSERT_EQ(rapport->apercus().size(), 1u);
  EXPECT_EQ(rapport->apercus()[0].texte,
            "→ ClientLocal : endpoint déclaré serveur:4104 (http, destination souveraine de l'opérateur — "
            "ADR-037), "
            "clé API présente (LLM_CLE_API)");
  // Sent exactly as set, surrounding spaces included.
  EXPECT_NE(requete_liste_modeles(**client).find("Authorization: Bearer  sk-secret \r\n"), std::string::npos);
}

TEST_F(NouveauClient, CleBlancheOuInvalideCommeAucuneCle) {
  // An empty value, a blank value and a lone 0xE9 byte, which is not valid UTF-8 on its own, all
  // count as no key, and no Authorization header is sent.
  for (const char* valeur : {"", "  \t ", "cl\xE9"}) {
    ::setenv("LLM_CLE_API", valeur, 1);
    auto rapport = std::make_shared<RapportEnregistreur>();
    auto client = construire("http://serveur:4105", rapport);
    ASSERT_TRUE(client);
    EXPECT_FALSE((*client)->a_une_cle());
    EXPECT_EQ(requete_liste_modeles(**client).find("Authorization"), std::string::npos);
    ::unsetenv("LLM_CLE_API");
  }
}

}  // namespace
}  // namespace pseudonymisation::client_local
