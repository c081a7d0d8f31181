// Reads one archive member into memory under a decompression cap, so that a
// small archive cannot make us inflate gigabytes (a decompression bomb).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "erreur/erreur.hpp"
#include "ingestion/flux_membre.hpp"

namespace pseudonymisation {

// The most decompressed bytes one member may hold (128 MiB).
inline constexpr std::size_t plafond_membre = 134217728;

// Never holds more than plafond_membre + 1 bytes of the member, whatever its
// compression ratio or the sizes its archive declares. `nom` is named in refusals.
Resultat<std::string> lire_membre(FluxMembre& membre, std::string_view nom);

// What the members of one archive may still inflate to, all together: a
// presentation or a workbook of many members, each under the cap, must not
// exhaust memory either.
struct BudgetDecompression {
  std::size_t restant = plafond_membre;
};

// The same, the cap being what is left of the archive's budget, which the
// member's bytes then use up. The member that crosses it is refused with the
// same sentence, and the budget stays as it was.
Resultat<std::string> lire_membre(FluxMembre& membre, std::string_view nom, BudgetDecompression& budget);

}  // namespace pseudonymisation
