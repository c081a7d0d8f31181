/*
 * Checks how bounds in the source text map to bounds in the pseudonymised text and back, given a
 * list of `Remplacement` spans. `decaler_par_remplacements` moves a source pair forward and
 * `reculer_par_remplacements` moves a pseudonymised pair back. With no replacement both return the
 * pair unchanged. Around a replaced span, a bound that only touches it is shifted, while a bound
 * strictly inside it widens to the whole span on the other side.
 */
#include "envoi/positions.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace pseudonymisation {
namespace {

// Designated initialisers must follow the struct's declaration order, so the fields are listed in
// the same order as in `Remplacement`.
Remplacement remplacement(std::uint64_t debut_source, std::uint64_t fin_source, std::uint64_t debut_pseudo,
                          std::uint64_t fin_pseudo) {
  return {.debut_source = debut_source,
          .fin_source = fin_source,
          .debut_pseudo = debut_pseudo,
          .fin_pseudo = fin_pseudo};
}

using Bornes = std::pair<std::uint64_t, std::uint64_t>;

TEST(DecalerParRemplacements, SansRemplacementRienNeBouge) {
  EXPECT_EQ(decaler_par_remplacements({}, 3, 17), (Bornes{3, 17}));
  EXPECT_EQ(reculer_par_remplacements({}, 3, 17), (Bornes{3, 17}));
}

// A border inside a replaced span takes the whole substitute; elsewhere a
// position shifts by what the replacements before it added or removed.
TEST(DecalerParRemplacements, UneFrontiereQuiCoupeUnRemplacementPrendToutLeSubstitut) {
  // 10-15 becomes 10-22 (7 more); 30-40 becomes 37-40 (7 fewer).
  const std::vector<Remplacement> un = {remplacement(10, 15, 10, 22)};
  // Traced case with `deux`: 20 lies after the first span, so it shifts by +7 to 27. 35 lies
  // inside 30-40, so it takes the substitute's end, 40.
  const std::vector<Remplacement> deux = {remplacement(10, 15, 10, 22), remplacement(30, 40, 37, 40)};
  struct Cas {
    const std::vector<Remplacement>* remplacements;
    Bornes source;
    Bornes pseudo;
  };
  // Touching a span is not cutting it: {0,10} ends where 10-15 begins and stays at 10, and {15,15}
  // starts where it ends and shifts to 22. By contrast, 12 in {12,30} falls inside 10-15 and
  // widens back to 10.
  const Cas cas[] = {
      {&un, {0, 12}, {0, 22}},     {&un, {12, 30}, {10, 37}},   {&un, {15, 30}, {22, 37}},
      {&un, {0, 10}, {0, 10}},     {&un, {15, 15}, {22, 22}},   {&deux, {20, 35}, {27, 40}},
      {&deux, {32, 50}, {37, 50}}, {&deux, {40, 45}, {40, 45}}, {&deux, {0, 100}, {0, 100}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.source.first << "-" << c.source.second);
    EXPECT_EQ(decaler_par_remplacements(*c.remplacements, c.source.first, c.source.second), c.pseudo);
  }
}

TEST(DecalerParRemplacements, LeRetourRetrouveLesBornesHorsDesSpansRemplaces) {
  const std::vector<Remplacement> r = {remplacement(10, 15, 10, 22), remplacement(30, 40, 37, 40)};
  for (const Bornes& source :
       {Bornes{0, 10}, Bornes{15, 30}, Bornes{40, 45}, Bornes{5, 50}, Bornes{15, 15}}) {
    // Each source pair, including {5,50} that covers both spans, must survive the round trip
    // unchanged.
    const auto [d, f] = decaler_par_remplacements(r, source.first, source.second);
    EXPECT_EQ(reculer_par_remplacements(r, d, f), source);
  }
  // Inside a substitute, the way back takes the whole replaced span.
  EXPECT_EQ(reculer_par_remplacements(r, 12, 20), (Bornes{10, 15}));
  // 20 falls inside substitute 10-22 and so maps to source 10. 38 falls inside substitute 37-40
  // and so maps to source 40.
  EXPECT_EQ(reculer_par_remplacements(r, 20, 38), (Bornes{10, 40}));
}

}  // namespace
}  // namespace pseudonymisation
