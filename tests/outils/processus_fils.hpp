// Process-wide cells (the key provider, the process key, the forced keys) are
// set once and never reset: a test that sets them runs in a child process, so
// the other tests of the executable never see them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace outils_test {

// Inside a child: ends it with the failure written on its error stream, which
// the parent's EXPECT_EXIT shows.
inline void exiger(bool condition, const std::string& quoi) {
  if (condition) return;
  std::fprintf(stderr, "ÉCHEC dans le processus fils : %s\n", quoi.c_str());
  std::fflush(stderr);
  std::exit(1);
}

}  // namespace outils_test

// Runs the statements in a child process that must end with code 0.
#define DANS_UN_PROCESSUS_FILS(...) \
  EXPECT_EXIT(                      \
      {                             \
        __VA_ARGS__;                \
        std::exit(0);               \
      },                            \
      ::testing::ExitedWithCode(0), "")
