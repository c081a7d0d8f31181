#include <gtest/gtest.h>

#include "hotes/decisions.hpp"

namespace pseudonymisation {
namespace {

DecisionsHotes decisions(std::vector<std::string> gardes, std::vector<std::string> remplaces) {
  DecisionsHotes d = decisions_hotes_vides();
  d.gardes.insert(gardes.begin(), gardes.end());
  d.remplaces.insert(remplaces.begin(), remplaces.end());
  return d;
}

TEST(DecisionsHotes, ToutesLesFormesDUnHote) {
  const DecisionsHotes d = decisions({"exemple.fr"}, {"autre.fr"});
  for (const char* forme : {"exemple.fr", "WWW.Exemple.FR", "www.exemple.fr"}) {
    EXPECT_TRUE(est_hote_garde(d, forme)) << forme;
    EXPECT_FALSE(est_hote_remplace(d, forme)) << forme;
    // A host counts as settled when it is either kept or replaced.
    EXPECT_TRUE(est_hote_tranche(d, forme)) << forme;
  }
  EXPECT_TRUE(est_hote_remplace(d, "Www.Autre.fr"));
  EXPECT_TRUE(est_hote_tranche(d, "autre.fr"));
  EXPECT_FALSE(est_hote_tranche(d, "inconnu.fr"));
  const DecisionsHotes vides = decisions_hotes_vides();
  EXPECT_FALSE(est_hote_tranche(vides, "exemple.fr"));
  EXPECT_FALSE(est_hote_tranche(vides, ""));
}

TEST(BornesDesSitesGardes, SeulementAvecDesDecisions) {
  const std::string texte = "Voir exemple.fr, WWW.EXEMPLE.FR et autre.fr ; été 06 12 34 56 78.";
  const std::vector<MotifTrouve> motifs = detecter_motifs(texte).motifs;
  ASSERT_EQ(motifs.size(), 4u);
  // With no decisions no site counts as kept, so nothing is returned.
  EXPECT_TRUE(bornes_des_sites_gardes(motifs, texte, nullptr).empty());
  const DecisionsHotes d = decisions({"exemple.fr"}, {"autre.fr"});
  EXPECT_EQ(bornes_des_sites_gardes(motifs, texte, &d), (std::vector<Bornes>{{5, 15}, {17, 31}}));
}

TEST(MotifsHorsSegments, IdentifiantsACheval) {
  const std::string texte(40, 'x');
  const std::vector<Bornes> segments = {{0, 20}, {20, 40}};
  const auto hors = [&](TypeMotif type, std::uint64_t debut, std::uint64_t fin, const DecisionsHotes* d) {
    return motifs_hors_segments({{debut, fin, type}}, texte, d, segments);
  };
  using B = std::vector<Bornes>;
  // Segment ends are exclusive. A phone number across the border at 20 is returned, while one
  // starting at 20 or ending at 20 fits inside a segment.
  EXPECT_EQ(hors(TypeMotif::Telephone, 15, 25, nullptr), (B{{15, 25}}));
  EXPECT_EQ(hors(TypeMotif::Nir, 20, 30, nullptr), B{});
  EXPECT_EQ(hors(TypeMotif::Iban, 0, 20, nullptr), B{});
  // With no segments at all, every pattern lies outside them.
  EXPECT_EQ(motifs_hors_segments({{15, 25, TypeMotif::Siret}}, texte, nullptr, {}), (B{{15, 25}}));
}

TEST(MotifsHorsSegments, SiteSeulementSIlEstRemplace) {
  // "exemple.fr" spans 15..25, across the border at 20.
  const std::string texte = "xxxxxxxxxxxxxx exemple.fr xxxxxxxxxxxxxx";
  const std::vector<MotifTrouve> motifs = detecter_motifs(texte).motifs;
  ASSERT_EQ(motifs, (std::vector<MotifTrouve>{{15, 25, TypeMotif::Site}}));
  // The segments are listed out of order, so their order must not matter.
  const std::vector<Bornes> segments = {{20, 40}, {0, 20}};
  const DecisionsHotes remplace = decisions({}, {"exemple.fr"});
  const DecisionsHotes garde = decisions({"exemple.fr"}, {});
  EXPECT_TRUE(motifs_hors_segments(motifs, texte, nullptr, segments).empty());
  EXPECT_TRUE(motifs_hors_segments(motifs, texte, &garde, segments).empty());
  // A site across a border is returned only when its host is replaced.
  EXPECT_EQ(motifs_hors_segments(motifs, texte, &remplace, segments), (std::vector<Bornes>{{15, 25}}));
}

}  // namespace
}  // namespace pseudonymisation
