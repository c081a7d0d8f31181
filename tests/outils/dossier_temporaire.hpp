// A fresh, empty folder under the system's temporary folder, named after the
// test and this process, so that parallel test executables never share one.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace outils_test {

inline std::filesystem::path dossier_neuf(const std::string& nom) {
  const auto dossier =
      std::filesystem::temp_directory_path() / ("pseudo-" + nom + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dossier);
  std::filesystem::create_directories(dossier);
  return dossier;
}

}  // namespace outils_test
