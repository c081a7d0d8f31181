/*
 * Checks `GenerateurUuid7` against a hand-set clock, then the shared `nouvel_uuid_v7` under
 * several threads. The first test pins the text layout, the millisecond prefix, the version digit
 * and the variant digit. The second makes the clock stall and then step back, and requires
 * strictly increasing output. The third requires distinct identifiers overall and a sorted
 * sequence within each thread.
 */
#include "envoi/uuid_v7.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace pseudonymisation {
namespace {

// The clock never moves by itself; tests change `instant` directly to make time stall or go
// backwards.
class HorlogeReglee final : public Horloge {
 public:
  Instant instant = std::chrono::sys_days{std::chrono::year{2025} / 3 / 14} + std::chrono::milliseconds{123};
  Instant maintenant() override { return instant; }
};

TEST(Uuid7, LeTempsEnTeteLaVersionEtLaVariante) {
  HorlogeReglee horloge;
  GenerateurUuid7 generateur(horloge);
  const std::string id = generateur.suivant();
  ASSERT_EQ(id.size(), 36u);
  // Hyphens at 8, 13, 18 and 23 give the 8-4-4-4-12 layout.
  for (const std::size_t tiret : {8u, 13u, 18u, 23u}) EXPECT_EQ(id[tiret], '-') << id;
  // Only lowercase hex digits are accepted, so upper-case output would fail here.
  EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char c) {
    return c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
  })) << id;
  // 1741910400123 ms since 1970 is 0x019591F35C7B.
  EXPECT_EQ(id.substr(0, 13), "019591f3-5c7b");
  // Index 14 is the first digit of the third group, which holds the version.
  EXPECT_EQ(id[14], '7');
  // The variant digit must be 8, 9, a or b, meaning its top two bits are 10.
  EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
}

// Within one millisecond, past the counter's 4096 values, and with a clock
// that steps back, every identifier sorts after the one before.
TEST(Uuid7, ToujoursCroissantsMemeQuandLHorlogeNAvancePas) {
  HorlogeReglee horloge;
  GenerateurUuid7 generateur(horloge);
  std::vector<std::string> ids;
  for (int i = 0; i < 5000; ++i) ids.push_back(generateur.suivant());
  // The clock moves ten seconds back after the counter has already run past one millisecond's
  // worth of values.
  horloge.instant -= std::chrono::seconds{10};
  for (int i = 0; i < 10; ++i) ids.push_back(generateur.suivant());
  // Plain string comparison is enough because every identifier has the same width and uses
  // lowercase hex, so text order matches numeric order.
  for (std::size_t i = 1; i < ids.size(); ++i) ASSERT_LT(ids[i - 1], ids[i]) << "rang " << i;
}

TEST(Uuid7, DeuxFilsNObtiennentJamaisLeMemeEtChacunVoitUneSuiteCroissante) {
  constexpr int fils = 4;
  constexpr int par_fil = 2000;
  std::vector<std::vector<std::string>> obtenus(fils);
  std::vector<std::thread> travailleurs;
  for (int f = 0; f < fils; ++f) {
    // Each thread pushes only into its own vector `obtenus[f]`, so the test itself needs no lock.
    travailleurs.emplace_back([&obtenus, f] {
      for (int i = 0; i < par_fil; ++i) obtenus[f].push_back(nouvel_uuid_v7());
    });
  }
  for (std::thread& t : travailleurs) t.join();
  std::set<std::string> tous;
  for (const auto& suite : obtenus) {
    EXPECT_TRUE(std::is_sorted(suite.begin(), suite.end()));
    EXPECT_EQ(std::adjacent_find(suite.begin(), suite.end()), suite.end());
    tous.insert(suite.begin(), suite.end());
  }
  // The set keeps one copy of each value, so equal sizes mean no identifier was produced twice
  // across the 8000 calls.
  EXPECT_EQ(tous.size(), static_cast<std::size_t>(fils * par_fil));
}

}  // namespace
}  // namespace pseudonymisation
