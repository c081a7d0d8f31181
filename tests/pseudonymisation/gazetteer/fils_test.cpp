// One gazetteer read from several threads at once, as the runs of a folder
// do: every thread finds exactly what one thread alone finds. Run under
// ThreadSanitizer in CI, which reports any state the reading would share.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gazetteer/mentions.hpp"
#include "gazetteer/recherche.hpp"
#include "outils/entrees_gazetteer.hpp"

namespace pseudonymisation {
namespace {

using outils_test::entite;

TEST(GazetteerEnPlusieursFils, ChaqueFilTrouveCeQuUnSeulTrouve) {
  const Gazetteer g = construire_gazetteer(
      {entite("P1", "Jean Dupont"), entite("P2", "Marie-Claire Lefèvre"),
       entite("P3", "Louis de Montferrand"), entite("O1", "Banque Ravenel du Nord", Categorie::Organisation),
       entite("P4", "Anne Sophie Martin")},
      ReglagesAppariement{}, {});
  // Exact, normalised, phonetic, approximate and single-word mentions.
  const std::string texte =
      "Hier, Jean Dupont a vu M. Dupont et Marie-Claire Lefebvre chez Banque Ravenel. "
      "JEAN DUPONT, Louis de Montferan et Anne-Sophie Martin ; Dupont, Jean est parti. ";
  const std::vector<std::string> formes = {"Dupont Jean",     "Lefevre",     "Montferrand",
                                           "Ravenel du Nord", "Anne Martin", "inconnu"};
  const std::vector<Mention> mentions = reperer_mentions(g, texte);
  ASSERT_GE(mentions.size(), 6u);
  std::vector<std::optional<Appariement>> trouvees;
  for (const auto& f : formes) trouvees.push_back(chercher_forme(g, f));

  std::atomic<int> ecarts = 0;
  std::vector<std::thread> fils;
  for (int n = 0; n < 4; ++n) {
    fils.emplace_back([&] {
      for (int tour = 0; tour < 20; ++tour) {
        if (reperer_mentions(g, texte) != mentions) ++ecarts;
        for (std::size_t i = 0; i < formes.size(); ++i) {
          if (chercher_forme(g, formes[i]) != trouvees[i]) ++ecarts;
        }
      }
    });
  }
  for (auto& f : fils) f.join();
  EXPECT_EQ(ecarts, 0);
}

}  // namespace
}  // namespace pseudonymisation
