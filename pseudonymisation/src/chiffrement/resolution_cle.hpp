// Finding a folder's key, in an order that refuses every ambiguous or unsafe
// situation with a sentence naming the remedy.
#pragma once

#include <string_view>

#include "chiffrement/cle.hpp"
#include "erreur/erreur.hpp"
#include "modele/rapport.hpp"

namespace pseudonymisation {

// A non-blank KQ_CLE_DEV is refused: no environment variable ever supplies a key.
Resultat<void> verifier_cle_dev();

// Without a provider: a forced key, else the refusals. With one: a forced key
// is refused, then KQ_CLE_DEV, then the provider answers (its error unchanged).
// Reports one hidden line through `rapport` on every call, before any check.
Resultat<Cle> resoudre_cle(std::string_view dossier, RapportAvancement& rapport);

}  // namespace pseudonymisation
