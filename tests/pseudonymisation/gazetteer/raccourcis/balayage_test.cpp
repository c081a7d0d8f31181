// The pieces of the distance rules' sweep: each may only set aside spellings
// that the plain comparison would refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gazetteer/raccourcis/bornes.hpp"
#include "gazetteer/raccourcis/cellule_de_longueur.hpp"
#include "gazetteer/raccourcis/morceaux_de_cles.hpp"
#include "gazetteer/raccourcis/selection_approche.hpp"
#include "gazetteer/similarite.hpp"

namespace pseudonymisation {
namespace {

// A 64-bit xorshift with shifts 13, 7 and 17 from a fixed nonzero state; each test makes its own,
// so it replays the same sequence every time, and n must be nonzero for the modulo.
class Alea {
 public:
  std::uint64_t operator()(std::uint64_t n) {
    etat_ ^= etat_ << 13;
    etat_ ^= etat_ >> 7;
    etat_ ^= etat_ << 17;
    return etat_ % n;
  }

 private:
  std::uint64_t etat_ = 0x2545F4914F6CDD1DULL;
};

// Keys over a few letters, so that they share many characters.
std::string cle_au_hasard(Alea& alea, std::size_t longueur_max, std::string_view lettres = "abcde123S") {
  std::string cle;
  // A length from 0 to longueur_max, then letters drawn uniformly from `lettres`.
  for (std::size_t n = alea(longueur_max + 1); n > 0; --n) cle += lettres[alea(lettres.size())];
  return cle;
}

// The sum over classes of the smaller count; when b is not bounded each of its classes is taken as
// 255, and a's own bound is not consulted.
std::uint64_t communs_exacts(const Histogramme& a, const Histogramme& b) {
  std::uint64_t n = 0;
  for (std::size_t c = 0; c < a.classes.size(); ++c)
    n += std::min<std::uint64_t>(a.classes[c], b.borne ? b.classes[c] : 255);
  return n;
}

TEST(Balayage, LaCelluleRetientExactementLesClesAssezCommunes) {
  Alea alea;
  for (int essai = 0; essai < 300; ++essai) {
    CelluleDeLongueur cellule;
    std::vector<Histogramme> filees;
    std::vector<std::string> cles;
    // Up to 69 keys, filed under three times their position, so the test can tell ids from
    // positions and divides by 3 to get the key back.
    const std::size_t nombre = alea(70);
    for (std::uint32_t numero = 0; numero < nombre; ++numero) {
      cles.push_back(alea(12) == 0 ? std::string(300, 'a')
                                   : cle_au_hasard(alea, 30));  // some too long to count
      const Histogramme h = histogramme(cles.back());
      cellule.ajouter(numero * 3, cles.back(), h);
      filees.push_back(h);
    }
    // Every tenth try the candidate may reach 280 letters, and it must still be bounded.
    const Histogramme candidat = histogramme(cle_au_hasard(alea, essai % 10 == 0 ? 280 : 30));
    ASSERT_TRUE(candidat.borne);
    // Thresholds from 0 (every key) up to around the saturated value 255 and beyond it.
    for (const std::uint64_t au_moins : {0, 1, 3, 7, 12, 20, 31, 255, 256, 290}) {
      std::vector<std::uint32_t> attendus;
      for (std::uint32_t i = 0; i < filees.size(); ++i) {
        // Expected in filing order, which the sweep must keep.
        if (communs_exacts(candidat, filees[i]) >= au_moins) attendus.push_back(i * 3);
      }
      std::vector<std::uint32_t> obtenus;
      EXPECT_FALSE(cellule.pour_chaque_assez_commune(candidat, ClassesTenues(candidat), au_moins,
                                                     [&](std::uint32_t numero, std::string_view cle) {
                                                       EXPECT_EQ(cle, cles[numero / 3]);
                                                       obtenus.push_back(numero);
                                                       // Returning false lets the sweep go on; when no call
                                                       // stops it, the sweep itself returns false.
                                                       return false;
                                                     }));
      ASSERT_EQ(obtenus, attendus) << "essai " << essai << ", au moins " << au_moins;
      // The first true answer stops the sweep.
      if (attendus.size() >= 2) {
        std::size_t vus = 0;
        EXPECT_TRUE(
            cellule.pour_chaque_assez_commune(candidat, ClassesTenues(candidat), au_moins,
                                              [&](std::uint32_t, std::string_view) { return ++vus == 2; }));
        EXPECT_EQ(vus, 2U);
      }
    }
  }
}

// The pieces may let a far key through, but must never refuse a key when some filed key lies
// within the distance asked.
TEST(Balayage, LesMorceauxNeRefusentJamaisUneCleAssezProche) {
  Alea alea;
  std::size_t refusees = 0;
  for (int essai = 0; essai < 200; ++essai) {
    MorceauxDeCles morceaux;
    std::vector<std::string> cles;
    for (std::size_t n = 1 + alea(30); n > 0; --n)
      cles.push_back(cle_au_hasard(alea, 24, "abcdefghijklmnop123"));
    morceaux.remplir(std::vector<std::string_view>(cles.begin(), cles.end()));
    for (int q = 0; q < 40; ++q) {
      // Half the queries start from a filed key, the others from anywhere over the same alphabet.
      std::string cle =
          alea(2) == 0 ? cles[alea(cles.size())] : cle_au_hasard(alea, 24, "abcdefghijklmnop123");
      // A few edits away from a filed key, or anywhere.
      for (std::size_t e = alea(6); e > 0 && !cle.empty(); --e) {
        const std::size_t i = alea(cle.size());
        switch (alea(3)) {
          // 'q' and 'r' are in the alphabet, so a substitution by 'q' may change nothing.
          case 0: cle[i] = 'q'; break;
          case 1: cle.erase(i, 1); break;
          default: cle.insert(i, 1, 'r'); break;
        }
      }
      // The true nearest distance, by comparing against every filed key.
      std::uint64_t plus_proche = UINT64_MAX;
      for (const std::string& autre : cles)
        plus_proche = std::min(plus_proche, distance_levenshtein(cle, autre));
      for (std::uint64_t distance = 0; distance <= 6; ++distance) {
        const bool peut_etre = morceaux.peut_etre_proche(cle, distance);
        if (plus_proche <= distance) {
          ASSERT_TRUE(peut_etre) << "«" << cle << "» à " << distance;
        }
        if (!peut_etre) ++refusees;
      }
    }
  }
  EXPECT_GT(refusees, 1000U);  // the test sets keys aside, or it would prove nothing
}

// The prepared key must give exactly the plain Levenshtein distance, for keys up to 90 letters,
// others up to 80, and others ending in a two-byte character.
TEST(Balayage, LaCleCompareeDonneLaDistanceDeLevenshtein) {
  Alea alea;
  for (int essai = 0; essai < 5000; ++essai) {
    const std::string cle = cle_au_hasard(alea, essai % 7 == 0 ? 90 : 20);
    CleComparee comparee(cle);
    for (int k = 0; k < 4; ++k) {
      std::string autre = cle_au_hasard(alea, k == 3 ? 80 : 20);
      if (k == 2) autre += "\xC3\xA9";  // «é»: not ASCII
      ASSERT_EQ(comparee.distance(autre), distance_levenshtein(cle, autre))
          << "«" << cle << "» «" << autre << "»";
    }
  }
}

}  // namespace
}  // namespace pseudonymisation
