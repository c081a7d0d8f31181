#include "chiffrement/fournisseur_de_cle.hpp"

#include <atomic>

namespace pseudonymisation {

namespace {

// Deliberately never freed: the provider must answer until the very end of the process.
std::atomic<const FournisseurDeCle*> fournisseur_du_processus{nullptr};

}  // namespace

Resultat<void> installer_fournisseur_de_cle(std::unique_ptr<FournisseurDeCle> fournisseur) {
  const FournisseurDeCle* attendu = nullptr;
  if (fournisseur_du_processus.compare_exchange_strong(attendu, fournisseur.get(),
                                                       std::memory_order_acq_rel)) {
    (void)fournisseur.release();
    return {};
  }
  return echec(VarianteErreur::Trousseau,
               "fournisseur de clé DÉJÀ installé : il ne se remplace pas en cours de processus");
}

const FournisseurDeCle* fournisseur_installe() {
  return fournisseur_du_processus.load(std::memory_order_acquire);
}

}  // namespace pseudonymisation
