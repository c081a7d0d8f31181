#include "conformite/conformite.hpp"

#include <fmt/format.h>

namespace pseudonymisation {

Resultat<void> verifier_prerequis_envoi(std::string_view role, ArbitreContextuel& juge) {
  const DestinationSurfaces destination = juge.destination();
  if (std::holds_alternative<NonDeclaree>(destination)) {
    return echec(VarianteErreur::EnvoiBloque,
                 fmt::format("le juge des {} ne déclare pas la destination des surfaces réelles qu'il reçoit "
                             "(poste local ou endpoint déclaré par l'opérateur) : refusé — voir "
                             "ArbitreContextuel::destination",
                             role));
  }
  if (std::holds_alternative<PosteLocal>(destination)) return {};
  // No host of this program installs a compliance prerequisite, so real
  // surfaces never leave the machine.
  return echec(
      VarianteErreur::EnvoiBloque,
      "aucun prérequis de conformité installé par l'hôte — aucune donnée réelle ne sort de la zone locale "
      "tant que l'hôte n'a pas appelé `conformite::installer_prerequis_envoi`");
}

}  // namespace pseudonymisation
