/*
 * Checks each entry code of a correspondence table against the codes the substitution keeps for
 * itself, and stops at the first offender.
 */
#include "modele/codes_reserves.hpp"

#include <array>
#include <string_view>

#include <fmt/format.h>

namespace pseudonymisation {

Resultat<void> verifier_codes_reserves(const TableCorrespondance& table) {
  static constexpr std::array<std::string_view, 7> codes_de_motifs = {"tel",   "mail",  "site", "iban",
                                                                      "siret", "siren", "nir"};
  for (const EntreeCorrespondance& entree : table.entrees) {
    const std::string& code = entree.code;
    for (std::string_view reserve : codes_de_motifs) {
      if (code == reserve) {
        return echec(
            VarianteErreur::DonneeInvalide,
            fmt::format("code d'entrée invalide : {} (« tel », « mail », « site », « iban », « siret », "
                        "« siren » et « nir » sont réservés aux substitutions de l'étage regex)",
                        code));
      }
    }
    if (code.starts_with("??") || code.find('|') != std::string::npos) {
      return echec(
          VarianteErreur::DonneeInvalide,
          fmt::format("code d'entrée invalide : {} (le préfixe « ?? » et le caractère « | » sont réservés)",
                      code));
    }
  }
  // An empty table passes.
  return {};
}

}  // namespace pseudonymisation
