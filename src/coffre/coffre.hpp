// The application's key provider: one folder, "dossier-local", whose key is
// drawn once per process from the system's random source and kept in locked
// memory only. It is never written anywhere, so a session table encrypted with
// it can be opened only by the process that wrote it.
#pragma once

#include <string_view>

#include "chiffrement/fournisseur_de_cle.hpp"

namespace pseudonymisation::coffre {

class CoffreLocal final : public FournisseurDeCle {
 public:
  Resultat<Cle> cle_du_dossier(std::string_view dossier) const override;
};

// Installs a CoffreLocal as the process's key provider; run once at start-up.
// A later run does nothing; a refused installation stops the program.
void installer_coffre();

}  // namespace pseudonymisation::coffre
