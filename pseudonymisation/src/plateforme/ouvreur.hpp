// Handing a file or a folder to the desktop: opening it with its default
// application, showing it in the file manager, opening it with an application
// registered under a name. One implementation per platform (ouvreur_linux.cpp,
// which starts the desktop's own helpers through Programmes); tests substitute
// a fake that records the requests.
//
// Contract: the path is handed over as one argument, never through a shell;
// which paths may be opened at all is the caller's decision. Each operation
// returns once the desktop has taken the request (it does not wait for the
// application), and reports as ErreurSysteme a request that no helper took.
// Never throws. Safe to call from several threads at once.
#pragma once

#include <filesystem>
#include <string_view>

#include "plateforme/fichiers.hpp"

namespace pseudonymisation {

class Ouvreur {
 public:
  virtual ~Ouvreur() = default;

  // A file with the application that the desktop associates with its type; a
  // folder in the file manager.
  virtual ResultatSysteme<void> ouvrir(const std::filesystem::path& chemin) = 0;
  // The file manager with the item selected in its folder; where no file
  // manager answers that request, the item's folder opened.
  virtual ResultatSysteme<void> reveler(const std::filesystem::path& chemin) = 0;
  // The file with the application installed under the name `application`.
  virtual ResultatSysteme<void> ouvrir_avec(const std::filesystem::path& chemin,
                                            std::string_view application) = 0;
};

// The desktop of this session.
Ouvreur& ouvreur_du_systeme();

}  // namespace pseudonymisation
