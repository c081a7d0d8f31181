// Starting another program: the file manager's helpers, the opener's helpers
// and the sibling editor. A program is always named by its absolute path and
// given its arguments one by one: no search of PATH, no shell, so no text of
// an argument can change which program runs or what it is asked to do. One
// implementation per platform (programmes_linux.cpp); tests substitute a fake
// that records what would have been started.
//
// Contract: a failure to start (no such program, a relative path, no process
// left) or to wait is an ErreurSysteme and nothing runs; an operation never
// throws. The started program inherits the environment and the standard
// streams, and no other open file of this process. Safe to call from several
// threads at once.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "plateforme/fichiers.hpp"

namespace pseudonymisation {

class Programmes {
 public:
  virtual ~Programmes() = default;

  // Starts `programme` and returns once it runs (its own start failure,
  // such as a missing file, is reported); never waits for its end, and it
  // outlives this process's interest in it.
  virtual ResultatSysteme<void> lancer(const std::filesystem::path& programme,
                                       const std::vector<std::string>& arguments) = 0;
  // Starts `programme` and waits for its end: its exit status (0 to 255).
  // A program still running after `delai` is killed and reported as a failure.
  virtual ResultatSysteme<int> executer(const std::filesystem::path& programme,
                                        const std::vector<std::string>& arguments,
                                        std::chrono::milliseconds delai) = 0;
  // The absolute path that a program named `nom` has when it is installed
  // beside this executable (whether it is there is not checked).
  virtual ResultatSysteme<std::filesystem::path> programme_voisin(std::string_view nom) = 0;
};

// The process's real programs.
Programmes& programmes_du_systeme();

}  // namespace pseudonymisation
