// An application data folder chosen by the test, or the shell's failure to
// give one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "plateforme/donnees_application.hpp"

namespace outils_test {

class DonneesFixes : public pseudonymisation::DonneesApplication {
 public:
  explicit DonneesFixes(std::filesystem::path dossier) : dossier_(std::move(dossier)) {}
  // When set, the shell cannot give the folder, for this cause.
  std::optional<std::string> echec;
  pseudonymisation::ResultatSysteme<std::filesystem::path> dossier_donnees() override {
    if (echec) return tl::unexpected(pseudonymisation::ErreurSysteme{*echec});
    return dossier_;
  }

 private:
  std::filesystem::path dossier_;
};

}  // namespace outils_test
