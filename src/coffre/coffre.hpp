// The application's key provider: one folder, "dossier-local", whose key is
// drawn once per process from the system's random source and kept in locked
// memory only. It is never written anywhere, so a session table encrypted with
// it can be opened only by the process that wrote it.
#pragma once

#include <string_view>

#include "correspondance/fournisseur_de_cle.hpp"

namespace coffre {

class CoffreLocal final : public pseudonymisation::correspondance::FournisseurDeCle {
 public:
  pseudonymisation::Resultat<pseudonymisation::correspondance::Cle> cle_du_dossier(
      std::string_view dossier) const override;
};

// Installs a CoffreLocal as the process's key provider; run once at start-up.
// A later run does nothing; a refused installation stops the program.
void installer_coffre();

}  // namespace coffre
