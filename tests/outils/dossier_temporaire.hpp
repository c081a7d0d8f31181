// A fresh folder under the system's temporary folder for one test, removed
// with everything in it when the test is done. Its name holds the process id,
// so that test executables running side by side never share one. And the
// whole of a file, read or written in one call.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "outils/dossiers.hpp"

namespace outils_test {

inline std::string lire_fichier(const std::filesystem::path& chemin) {
  std::ifstream entree(chemin, std::ios::binary);
  std::stringstream tout;
  tout << entree.rdbuf();
  return tout.str();
}

inline void ecrire_fichier(const std::filesystem::path& chemin, std::string_view octets) {
  std::ofstream(chemin, std::ios::binary) << octets;
}

class DossierTemporaire {
 public:
  explicit DossierTemporaire(std::string_view nom) : chemin_(dossier_neuf(nom)) {}
  ~DossierTemporaire() {
    std::error_code ignoree;
    std::filesystem::remove_all(chemin_, ignoree);
  }
  DossierTemporaire(const DossierTemporaire&) = delete;
  DossierTemporaire& operator=(const DossierTemporaire&) = delete;

  const std::filesystem::path& chemin() const { return chemin_; }
  std::filesystem::path operator/(const std::filesystem::path& nom) const { return chemin_ / nom; }

 private:
  std::filesystem::path chemin_;
};

}  // namespace outils_test
