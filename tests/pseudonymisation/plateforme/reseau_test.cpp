// The system's network as the assistant client uses it: literal addresses,
// a silent peer ending a read at its time-out, a peer gone while writing.
#include "plateforme/reseau.hpp"

#include <gtest/gtest.h>

#include "outils/serveur_http_factice.hpp"

namespace pseudonymisation {
namespace {

using namespace std::chrono_literals;

TEST(Reseau, AdressesLitterales) {
  // A literal address resolves to exactly one entry, and texte() writes an IPv6 address in
  // brackets before the port.
  auto v4 = reseau_du_systeme().resoudre("127.0.0.1", 1234);
  ASSERT_TRUE(v4);
  ASSERT_EQ(v4->size(), 1u);
  EXPECT_EQ((*v4)[0], AdresseIp::v4(127, 0, 0, 1, 1234));
  EXPECT_EQ((*v4)[0].texte(), "127.0.0.1:1234");
  auto v6 = reseau_du_systeme().resoudre("::1", 11434);
  ASSERT_TRUE(v6);
  ASSERT_EQ(v6->size(), 1u);
  EXPECT_EQ((*v6)[0], AdresseIp::v6_boucle(11434));
  EXPECT_EQ((*v6)[0].texte(), "[::1]:11434");
  // Brackets belong only to the printed form, so the bracketed host is refused.
  EXPECT_FALSE(reseau_du_systeme().resoudre("[::1]", 80));
}

TEST(Reseau, LectureBorneeEtPairDisparu) {
  outils_test::ServeurHttpFactice serveur;
  // With this response the connection stays open and no byte arrives, so the read can only end
  // through the 100 ms delay set below.
  outils_test::ReponseScriptee muet;
  muet.garder_ouverte = true;
  serveur.ajouter(muet);
  serveur.ajouter(outils_test::reponse_brute("bref"));
  auto connexion = reseau_du_systeme().connecter(AdresseIp::v4(127, 0, 0, 1, serveur.port()), 2s);
  ASSERT_TRUE(connexion) << connexion.error().cause;
  ASSERT_TRUE((*connexion)->poser_delai_lecture(100ms));
  ASSERT_TRUE((*connexion)->ecrire_tout("GET / HTTP/1.1\r\n\r\n"));
  char tampon[16];
  auto lu = (*connexion)->lire(tampon, sizeof tampon);
  ASSERT_FALSE(lu);
  EXPECT_EQ(lu.error().cause, "délai de lecture dépassé");

  auto bref = reseau_du_systeme().connecter(AdresseIp::v4(127, 0, 0, 1, serveur.port()), 2s);
  ASSERT_TRUE(bref);
  ASSERT_TRUE((*bref)->ecrire_tout("GET / HTTP/1.1\r\n\r\n"));
  std::string recu;
  // lire returns 0 at end of stream, once the peer has sent its reply and closed the connection.
  for (;;) {
    auto n = (*bref)->lire(tampon, sizeof tampon);
    ASSERT_TRUE(n);
    if (*n == 0) break;
    recu.append(tampon, *n);
  }
  EXPECT_EQ(recu, "bref");
  // Writing to a peer that has gone is an error, never SIGPIPE.
  bool refuse = false;
  // The first writes may still be accepted by local buffers. Up to 100 tries of 64 KiB give the
  // peer's reset time to come back as an error.
  for (int i = 0; i < 100 && !refuse; ++i) refuse = !(*bref)->ecrire_tout(std::string(65536, 'x'));
  EXPECT_TRUE(refuse);
}

TEST(Reseau, ConnexionRefusee) {
  auto refusee =
      reseau_du_systeme().connecter(AdresseIp::v4(127, 0, 0, 1, outils_test::port_sans_ecoute()), 2s);
  ASSERT_FALSE(refusee);
  // The cause carries the system's own text for the refused connection.
  EXPECT_EQ(refusee.error().cause, "Connection refused");
}

}  // namespace
}  // namespace pseudonymisation
