// Where the application keeps its own files on this machine: the store, the
// session link, the assistant's settings. The shell knows the place (on
// Windows the roaming application data folder under the application's
// identifier); this interface lets the application ask for it without the
// shell, and tests give a folder of their own.
//
// Contract: the answer is a path that may not exist yet (the caller creates
// it), or the reason why the place cannot be known. Safe to call from
// several threads.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "plateforme/fichiers.hpp"

namespace pseudonymisation {

class DonneesApplication {
 public:
  virtual ~DonneesApplication() = default;
  virtual ResultatSysteme<std::filesystem::path> dossier_donnees() = 0;
};

// The user's data folder as the XDG convention gives it ($XDG_DATA_HOME, or
// $HOME/.local/share; relative values are ignored, as the convention asks),
// followed by the application's identifier.
std::unique_ptr<DonneesApplication> donnees_application_du_systeme(std::string identifiant);

}  // namespace pseudonymisation
