// Shared by the package's tests: a fresh folder of the test's own.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace pseudonymisation::paquet::essai {

namespace fs = std::filesystem;

inline fs::path dossier_neuf(const std::string& nom) {
  const fs::path d = fs::temp_directory_path() / ("pseudo-paquet-" + nom + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

inline void creer_fichier(const fs::path& chemin, std::string_view octets = "x") {
  fs::create_directories(chemin.parent_path());
  std::FILE* f = std::fopen(chemin.c_str(), "wb");
  std::fwrite(octets.data(), 1, octets.size(), f);
  std::fclose(f);
}

}  // namespace pseudonymisation::paquet::essai
