// Fresh folders under the system's temporary folder. The process id keeps the
// tests that run at once apart (each test runs in a process of its own).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace outils_test {

// Nothing stands there: what was left by an earlier run is removed.
inline std::filesystem::path chemin_neuf(std::string_view nom) {
  const std::filesystem::path d = std::filesystem::temp_directory_path() /
                                  ("pseudo-" + std::string(nom) + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(d);
  return d;
}

// The same, created empty.
inline std::filesystem::path dossier_neuf(std::string_view nom) {
  const std::filesystem::path d = chemin_neuf(nom);
  std::filesystem::create_directories(d);
  return d;
}

}  // namespace outils_test
