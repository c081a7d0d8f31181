/*
 * Tests the site-listing helpers. candidats_de_nom derives up to three lower-cased lookup names
 * from a host, and extrait_autour cuts an excerpt around a span, marking each cut side with an
 * ellipsis. sites_du_texte groups found hosts into rows sorted by host, with at most two excerpts
 * each. Each row is kept unless the organisation callback accepts one of the host's names; aucune
 * refuses every name, and one test records each name asked.
 */
#include "hotes/sites_du_texte.hpp"

#include <gtest/gtest.h>

#include <set>

namespace pseudonymisation {
namespace {

using Noms = std::vector<std::string>;

const NommeUneOrganisation aucune = [](std::string_view) { return false; };

TEST(CandidatsDeNom, TroisAuPlus) {
  // A leading www is stripped and the host lower-cased. The names are the host, the host without
  // its last label, and then the first label.
  EXPECT_EQ(candidats_de_nom("exemple.fr"), (Noms{"exemple.fr", "exemple"}));
  EXPECT_EQ(candidats_de_nom("WWW.Cabinet.Durand.FR"),
            (Noms{"cabinet.durand.fr", "cabinet.durand", "cabinet"}));
  EXPECT_EQ(candidats_de_nom("agence.durand.fr"), (Noms{"agence.durand.fr", "agence.durand", "agence"}));
  // cabin has 5 characters, too short to be tried alone; écoles has 6 characters (7 bytes), so
  // length counts characters.
  EXPECT_EQ(candidats_de_nom("cabin.durand.fr"), (Noms{"cabin.durand.fr", "cabin.durand"}));
  EXPECT_EQ(candidats_de_nom("écoles.durand.fr"), (Noms{"écoles.durand.fr", "écoles.durand", "écoles"}));
  // An IP address yields only itself.
  EXPECT_EQ(candidats_de_nom("192.168.0.1"), (Noms{"192.168.0.1"}));
  // Only one leading www is stripped.
  EXPECT_EQ(candidats_de_nom("www.www.exemple.fr"), (Noms{"www.exemple.fr", "www.exemple"}));
}

TEST(ExtraitAutour, PointsDeSuspensionDuCoteCoupe) {
  const std::u32string vingt_huit(28, U'a');
  const std::u32string site = U"exemple.fr";
  // The span is given in code points. A left context of 28 fits whole, while one of 29 is cut and
  // gets a leading ellipsis.
  EXPECT_EQ(extrait_autour(vingt_huit + site, 28, 38), std::string(28, 'a') + "exemple.fr");
  EXPECT_EQ(extrait_autour(U"b" + vingt_huit + site, 29, 39), "…" + std::string(28, 'a') + "exemple.fr");
  EXPECT_EQ(extrait_autour(site + vingt_huit, 0, 10), "exemple.fr" + std::string(28, 'a'));
  EXPECT_EQ(extrait_autour(site + vingt_huit + U"é", 0, 10), "exemple.fr" + std::string(28, 'a') + "…");
}

TEST(SitesDuTexte, UneLigneParHoteDeuxExtraitsAuPlus) {
  EXPECT_TRUE(sites_du_texte("Aucun site ici, 06 12 34 56 78.", aucune).empty());
  const std::string texte =
      "Voir exemple.fr. Puis WWW.EXEMPLE.FR encore. Et www.exemple.fr enfin, ou b.org, ou 10.0.0.1.";
  const std::vector<LigneSite> lignes = sites_du_texte(texte, aucune);
  // The three spellings of exemple.fr fold into one row, and the rows come sorted by host string.
  ASSERT_EQ(lignes.size(), 3u);
  EXPECT_EQ(lignes[0].hote, "10.0.0.1");
  EXPECT_EQ(lignes[1].hote, "b.org");
  EXPECT_EQ(lignes[2].hote, "exemple.fr");
  // Only two excerpts are kept for three occurrences; each is cut on the right, hence the trailing
  // ellipsis.
  EXPECT_EQ(lignes[2].extraits, (Noms{"Voir exemple.fr. Puis WWW.EXEMPLE.FR encore…",
                                      "Voir exemple.fr. Puis WWW.EXEMPLE.FR encore. Et www.exemple.fr e…"}));
}

TEST(SitesDuTexte, SiteDUneOrganisationNonListe) {
  std::vector<std::string> demandes;
  const NommeUneOrganisation durand = [&](std::string_view nom) {
    demandes.emplace_back(nom);
    return nom == "durand";
  };
  const auto lignes = sites_du_texte("www.durand.fr, autre.fr, 1.2.3.4, www.www.exemple.fr", durand);
  ASSERT_EQ(lignes.size(), 3u);
  EXPECT_EQ(lignes[0].hote, "1.2.3.4");
  EXPECT_EQ(lignes[1].hote, "autre.fr");
  // The row keeps the host as found; its names are normalised once more.
  EXPECT_EQ(lignes[2].hote, "www.exemple.fr");
  // Names are asked in text order, each host's candidates in turn. durand.fr is dropped because
  // durand is answered true.
  EXPECT_EQ(demandes, (Noms{"durand.fr", "durand", "autre.fr", "autre", "1.2.3.4", "exemple.fr", "exemple"}));
}

}  // namespace
}  // namespace pseudonymisation
