// The gate every judge passes before real surfaces reach it: the judge must
// declare where they go, and only the user's own machine is accepted unless
// the host installed a compliance prerequisite (this application installs none).
#pragma once

#include <string_view>

#include "erreur/erreur.hpp"
#include "modele/arbitre.hpp"

namespace pseudonymisation {

// `role` is "mentions" or "constats". The judge's destination is asked once
// and the decision is made on that one answer.
Resultat<void> verifier_prerequis_envoi(std::string_view role, ArbitreContextuel& juge);

}  // namespace pseudonymisation
