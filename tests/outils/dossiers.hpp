// A fresh, empty folder under the system's temporary folder, named after the
// test and the process so that parallel runs do not meet.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace outils_test {

inline std::filesystem::path dossier_neuf(const std::string& nom) {
  const std::filesystem::path d =
      std::filesystem::temp_directory_path() / ("pseudo-" + nom + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}

}  // namespace outils_test
