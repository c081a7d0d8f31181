#include "modele/graine.hpp"

#include <gtest/gtest.h>

namespace pseudonymisation {
namespace {

// Published reference values: a draw must give the same fake values on every
// build of the program, so the two blocks may not drift.
TEST(TirageAGraine, ValeursDeReference) {
  std::uint64_t etat = 0;
  EXPECT_EQ(tirage_suivant(etat), 0xE220A8397B1DCDAFULL);
  EXPECT_EQ(tirage_suivant(etat), 0x6E789E6AA1B965F4ULL);
  EXPECT_EQ(etat, 2 * 0x9E3779B97F4A7C15ULL);
  EXPECT_EQ(fnv1a_64(""), 0xCBF29CE484222325ULL);
  EXPECT_EQ(fnv1a_64("a"), 0xAF63DC4C8601EC8CULL);
  EXPECT_EQ(fnv1a_64("foobar"), 0x85944171F73967E8ULL);
}

}  // namespace
}  // namespace pseudonymisation
