/*
 * executer_dans_un_fils runs a function in a child process under the LimitesProcessus it is given
 * (processor time, wall-clock deadline, output cap). It returns how the child ended, its exit code
 * and the text it sent back through the EcrireVersParent callback. These tests cover a normal exit
 * whose output is larger than a pipe holds, four abnormal ends, and output that goes past the cap.
 */
#include "plateforme/processus.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace pseudonymisation {
namespace {

using namespace std::chrono_literals;

// One second of processor time and a five-second deadline keep a failing case short.
LimitesProcessus limites_courtes() {
  LimitesProcessus limites;
  limites.processeur = 1s;
  limites.delai = 5s;
  return limites;
}

TEST(ExecuterDansUnFils, CodeEtSortieDuFils) {
  const auto issue = executer_dans_un_fils(
      [](const EcrireVersParent& ecrire) {
        std::string gros(200000, 'x');  // more than a pipe holds: the parent must read while the child writes
        return ecrire("début ") && ecrire(gros) ? 7 : 1;
      },
      limites_courtes());
  ASSERT_TRUE(issue);
  EXPECT_EQ(issue->fin, FinProcessus::Sortie);
  EXPECT_EQ(issue->code, 7);
  EXPECT_EQ(issue->sortie, "début " + std::string(200000, 'x'));
}

// volatile keeps the loop from being optimised away, so the child burns processor time until its 1
// s limit stops it.
int boucler(const EcrireVersParent&) {
  volatile std::uint64_t n = 0;
  for (;;) n = n + 1;
}

TEST(ExecuterDansUnFils, FinsAnormalesDuFils) {
  struct Cas {
    const char* nom;
    std::function<int(const EcrireVersParent&)> travail;
    FinProcessus attendue;
  };
  const Cas cas[] = {
      {"abandon", [](const EcrireVersParent&) -> int { std::abort(); }, FinProcessus::Interrompu},
      {"exception", [](const EcrireVersParent&) -> int { throw std::runtime_error("x"); },
       FinProcessus::Interrompu},
      {"boucle : limite de processeur", boucler, FinProcessus::Interrompu},
      {"sommeil : délai",
       [](const EcrireVersParent&) {
         std::this_thread::sleep_for(60s);
         return 0;
       },
       FinProcessus::DelaiDepasse},
  };
  for (const Cas& c : cas) {
    LimitesProcessus limites = limites_courtes();
    // Only the sleeping child gets a 300 ms deadline. The others get 10 s, so the busy loop is
    // ended by its processor limit and reports Interrompu rather than DelaiDepasse.
    limites.delai = c.attendue == FinProcessus::DelaiDepasse ? 300ms : 10s;
    const auto debut = std::chrono::steady_clock::now();
    const auto issue = executer_dans_un_fils(c.travail, limites);
    ASSERT_TRUE(issue) << c.nom;
    EXPECT_EQ(issue->fin, c.attendue) << c.nom;
    // Sleeping 60 s or looping forever would take longer than 8 s, so this bound shows the child
    // was really stopped.
    EXPECT_LT(std::chrono::steady_clock::now() - debut, 8s) << c.nom;
  }
}

TEST(ExecuterDansUnFils, SortieAuDelaDuPlafond) {
  LimitesProcessus limites = limites_courtes();
  limites.sortie_max = 1000;
  const auto issue = executer_dans_un_fils(
      [](const EcrireVersParent& ecrire) {
        for (;;) {
          // ecrire returns false once the 1000-byte cap is passed, and the expected empty sortie
          // shows that the partial output is dropped rather than cut short.
          if (!ecrire(std::string(4096, 'y'))) return 0;
        }
      },
      limites);
  ASSERT_TRUE(issue);
  EXPECT_EQ(issue->fin, FinProcessus::SortieTropLongue);
  EXPECT_TRUE(issue->sortie.empty());
}

}  // namespace
}  // namespace pseudonymisation
