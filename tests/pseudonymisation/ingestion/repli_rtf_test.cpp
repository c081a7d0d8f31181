#include "ingestion/repli_rtf.hpp"

#include <gtest/gtest.h>

namespace pseudonymisation {
namespace {

TEST(SauterRepliRtf, UnCaractereDeRepliParRepetition) {
  struct Cas {
    std::string_view source;
    std::size_t position;
    std::size_t nombre;
    std::size_t attendu;
  };
  const Cas cas[] = {
      {"\\'e9x", 0, 1, 4},      // hexadecimal escape, whole
      {"\\u-12 x", 0, 1, 6},    // control word, parameter, one space
      {"\\par  x", 0, 1, 5},    // only one space goes with the word
      {"\\par", 0, 1, 4},       // the end stops the word
      {"ab", 0, 5, 2},          // the end stops the repetitions
      {"\\'e", 0, 1, 3},        // a cut escape never goes past the end
      {"\\~x", 0, 1, 2},        // control symbol
      {"x\\", 1, 1, 2},         // a backslash in the last place is one byte
      {"?\\'e9ab", 0, 2, 5},    // one byte then one escape
      {"\\'e9\\'ea", 2, 1, 3},  // from a given position
      {"abc", 1, 0, 1},         // nothing to skip
      {"abc", 3, 2, 3},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(sauter_repli_rtf(c.source, c.position, c.nombre), c.attendu) << c.source << " " << c.position;
  }
}

}  // namespace
}  // namespace pseudonymisation
