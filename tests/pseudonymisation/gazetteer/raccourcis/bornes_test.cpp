#include "gazetteer/raccourcis/bornes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace pseudonymisation {
namespace {

std::uint32_t communs_attendus(const std::array<std::uint8_t, 32>& a, const std::array<std::uint8_t, 32>& b) {
  std::uint32_t n = 0;
  for (std::size_t k = 0; k < a.size(); ++k) n += std::min(a[k], b[k]);
  return n;
}

// The vector sum must agree with the plain one, the saturated classes of a key
// too long to count included (32 * 255 overflows any byte or half-word lane).
TEST(Bornes, CommunsEgalLaSommeDesMinimums) {
  std::uint64_t etat = 0x9E3779B97F4A7C15ULL;
  const auto suivant = [&etat] {
    etat ^= etat << 13;
    etat ^= etat >> 7;
    etat ^= etat << 17;
    return etat;
  };
  std::array<std::uint8_t, 32> pleins;
  pleins.fill(255);
  EXPECT_EQ(communs(pleins, pleins), 32U * 255U);
  for (int essai = 0; essai < 2000; ++essai) {
    std::array<std::uint8_t, 32> a{};
    std::array<std::uint8_t, 32> b{};
    const std::uint64_t plafond = essai % 3 == 0 ? 256 : 4;
    for (std::size_t k = 0; k < a.size(); ++k) {
      a[k] = static_cast<std::uint8_t>(suivant() % plafond);
      b[k] = static_cast<std::uint8_t>(suivant() % plafond);
    }
    ASSERT_EQ(communs(a, b), communs_attendus(a, b));
    ASSERT_EQ(communs(a, pleins), communs_attendus(a, pleins));
  }
}

}  // namespace
}  // namespace pseudonymisation
