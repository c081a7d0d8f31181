// The engine holds no key of its own: the host installs one key provider for
// the whole process, and the key resolution asks it for a folder's key.
#pragma once

#include <memory>
#include <string_view>

#include "chiffrement/cle.hpp"
#include "erreur/erreur.hpp"

namespace pseudonymisation {

// May be called from several threads at once.
class FournisseurDeCle {
 public:
  virtual ~FournisseurDeCle() = default;
  virtual Resultat<Cle> cle_du_dossier(std::string_view dossier) const = 0;
};

// Set once per process, never replaced nor removed: the engine owns the
// provider until the process ends. A second installation drops the given
// provider and is refused; of two concurrent installations exactly one wins.
Resultat<void> installer_fournisseur_de_cle(std::unique_ptr<FournisseurDeCle> fournisseur);

// The installed provider, or nullptr.
const FournisseurDeCle* fournisseur_installe();

}  // namespace pseudonymisation
