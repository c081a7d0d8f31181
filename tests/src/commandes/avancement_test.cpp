// Each progress report becomes at most one "pseudo-avancement" event whose
// payload carries only the fields that the report fills, in their order.
#include "commandes/avancement.hpp"

#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "outils/aiguillage.hpp"

namespace pseudonymisation::commandes {
namespace {

// Runs the progress emitter against a recording receiver in three ways. The table test builds a
// fresh emitter for each case, makes one report call through the RapportAvancement interface, and
// compares the recorded (name, payload) pairs with the expected compact JSON. The second test
// calls emettre with a filled Avancement and with an empty one. The last test shares one emitter
// between threads and counts what reaches the receiver.
TEST(EmetteurAvancement, ChaqueRapportDonneAuPlusUnEvenementAuxChampsRemplis) {
  // One case: a label that only shows up in failure messages, the single report call to make, and
  // the expected payload.
  struct Cas {
    const char* nom;
    std::function<void(RapportAvancement&)> rapport;
    const char* charge;  // nullptr: no event
  };
  // Zero is not taken as absent. ouvrir_etape with a count of 0 gives no event, yet "total":0 and
  // the largest uint64 both print in full. An empty or masked label drops only "etape" or
  // "apercu". An aperçu-only call that is masked or empty gives nothing at all.
  const Cas cas[] = {
      {"étape sans nombre", [](auto& r) { r.ouvrir_etape("Lecture", 0); }, nullptr},
      {"étape sans libellé", [](auto& r) { r.ouvrir_etape("", 3); }, R"({"etape":"","rang":1,"sur":3})"},
      {"étape posée", [](auto& r) { r.poser_etape(1, 4, "Lecture du dossier", false); },
       R"({"etape":"Lecture du dossier","rang":1,"sur":4})"},
      {"étape masquée", [](auto& r) { r.poser_etape(2, 4, "/home/léa", true); }, R"({"rang":2,"sur":4})"},
      {"étape vide", [](auto& r) { r.poser_etape(2, 4, "", false); }, R"({"rang":2,"sur":4})"},
      {"avancée seule", [](auto& r) { r.avancer(5, std::nullopt, "", false); }, R"({"fait":5})"},
      {"avancée masquée", [](auto& r) { r.avancer(5, 9, "Dupont", true); }, R"({"fait":5,"total":9})"},
      {"avancée complète", [](auto& r) { r.avancer(18446744073709551615u, 0, "« lot » 2", false); },
       R"({"fait":18446744073709551615,"total":0,"apercu":"« lot » 2"})"},
      {"aperçu", [](auto& r) { r.montrer_apercu("  arbitrage : 3", false); },
       R"({"apercu":"  arbitrage : 3"})"},
      {"aperçu masqué", [](auto& r) { r.montrer_apercu("Dupont", true); }, nullptr},
      {"aperçu vide", [](auto& r) { r.montrer_apercu("", false); }, nullptr},
  };
  for (const auto& c : cas) {
    // Each case gets a new receiver and emitter, so events from earlier cases cannot be counted in
    // this one.
    outils_test::RecepteurEnregistreur recepteur;
    EmetteurAvancement emetteur(recepteur);
    c.rapport(emetteur);
    const auto evenements = recepteur.evenements();
    if (c.charge == nullptr) {
      EXPECT_TRUE(evenements.empty()) << c.nom;
      continue;
    }
    // ASSERT returns from the whole test, so a wrong count skips the remaining cases. It also
    // guards the [0] indexing below.
    ASSERT_EQ(evenements.size(), 1u) << c.nom;
    EXPECT_EQ(evenements[0].first, "pseudo-avancement") << c.nom;
    EXPECT_EQ(evenements[0].second, c.charge) << c.nom;
  }
}

TEST(EmetteurAvancement, LEvenementParFichierEtLeVideSontCompacts) {
  outils_test::RecepteurEnregistreur recepteur;
  EmetteurAvancement emetteur(recepteur);
  // Fields left unset in the designated initializer are left out of the payload, so the empty
  // Avancement prints as "{}".
  emetteur.emettre({.fichier = 2, .fichiers = 7});
  emetteur.emettre({});
  const auto evenements = recepteur.evenements();
  ASSERT_EQ(evenements.size(), 2u);
  EXPECT_EQ(evenements[0].second, R"({"fichier":2,"fichiers":7})");
  EXPECT_EQ(evenements[1].second, "{}");
}

TEST(EmetteurAvancement, PartageEntreFilsChaqueAppelEmetLeSien) {
  outils_test::RecepteurEnregistreur recepteur;
  auto emetteur = std::make_shared<EmetteurAvancement>(recepteur);
  std::vector<std::thread> fils;
  for (int f = 0; f < 4; ++f) {
    // Each thread holds its own copy of the shared_ptr. Four threads times 50 calls gives 200, so
    // no call may be lost or merged; fait 0 with total 50 still counts as an event.
    fils.emplace_back([emetteur] {
      for (std::uint64_t i = 0; i < 50; ++i) emetteur->avancer(i, 50, "", false);
    });
  }
  for (auto& fil : fils) fil.join();
  EXPECT_EQ(recepteur.evenements().size(), 200u);
}

}  // namespace
}  // namespace pseudonymisation::commandes
