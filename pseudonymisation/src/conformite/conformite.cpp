/*
 * Gates a judge before real surfaces reach it, according to the destination it declares, and keeps
 * the process-wide slot for the host's compliance prerequisite. The destination is read once. An
 * undeclared destination is refused and the local machine passes. Any other destination needs an
 * installed prerequisite whose call succeeds. The slot owns a heap copy behind an atomic pointer;
 * it is set once by compare-and-swap and freed only by the destructor.
 */
#include "conformite/conformite.hpp"

#include <fmt/format.h>

namespace pseudonymisation {

EmplacementPrerequis::~EmplacementPrerequis() { delete prerequis_.load(std::memory_order_acquire); }

bool EmplacementPrerequis::installer(PrerequisEnvoi prerequis) {
  auto* nouveau = new PrerequisEnvoi(std::move(prerequis));
  const PrerequisEnvoi* vide = nullptr;
  // Only the first installer swaps null for its copy, and a losing call frees its own copy.
  // acq_rel publishes the fully built function to readers that load with acquire.
  if (prerequis_.compare_exchange_strong(vide, nouveau, std::memory_order_acq_rel)) return true;
  delete nouveau;
  return false;
}

EmplacementPrerequis& emplacement_du_processus() {
  static EmplacementPrerequis emplacement;
  return emplacement;
}

bool installer_prerequis_envoi(PrerequisEnvoi prerequis) {
  return emplacement_du_processus().installer(std::move(prerequis));
}

Resultat<void> verifier_prerequis_envoi(std::string_view role, ArbitreContextuel& juge) {
  return verifier_prerequis_envoi(role, juge, emplacement_du_processus());
}

Resultat<void> verifier_prerequis_envoi(std::string_view role, ArbitreContextuel& juge,
                                        const EmplacementPrerequis& emplacement) {
  const DestinationSurfaces destination = juge.destination();
  if (std::holds_alternative<NonDeclaree>(destination)) {
    return echec(VarianteErreur::EnvoiBloque,
                 fmt::format("le juge des {} ne déclare pas la destination des surfaces réelles qu'il reçoit "
                             "(poste local ou endpoint déclaré par l'opérateur) : refusé — voir "
                             "ArbitreContextuel::destination",
                             role));
  }
  if (std::holds_alternative<PosteLocal>(destination)) return {};
  const PrerequisEnvoi* prerequis = emplacement.lire();
  if (prerequis == nullptr) {
    return echec(
        VarianteErreur::EnvoiBloque,
        "aucun prérequis de conformité installé par l'hôte — aucune donnée réelle ne sort de la zone locale "
        "tant que l'hôte n'a pas appelé `conformite::installer_prerequis_envoi`");
  }
  // The prerequisite is called again on each check. Its attestation texts are dropped: only
  // success or failure matters, and a failure's message is carried into the refusal.
  if (auto attestation = (*prerequis)(); !attestation) {
    return echec(VarianteErreur::EnvoiBloque,
                 fmt::format("le juge des {} envoie des surfaces réelles hors du poste : l'attestation de "
                             "conformité doit être installée avant — {}",
                             role, attestation.error().message()));
  }
  return {};
}

}  // namespace pseudonymisation
