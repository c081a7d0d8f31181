/*
 * Refuses a table whose entry codes could be confused with codes the substitution writes itself.
 */
#include "remplacement/codes_reserves.hpp"

#include <fmt/format.h>

#include "regex_fr/motifs.hpp"

namespace pseudonymisation {

Resultat<void> verifier_codes_reserves(const TableCorrespondance& table) {
  for (const EntreeCorrespondance& entree : table.entrees) {
    const std::string& code = entree.code;
    // A code that names an identifier pattern would be read as a substitute of the regex stage.
    if (motif_du_code(code)) {
      return echec(
          VarianteErreur::DonneeInvalide,
          fmt::format("code d'entrée invalide : {} (« tel », « mail », « site », « iban », « siret », "
                      "« siren » et « nir » sont réservés aux substitutions de l'étage regex)",
                      code));
    }
    if (code.starts_with("??") || code.find('|') != std::string::npos) {
      return echec(
          VarianteErreur::DonneeInvalide,
          fmt::format("code d'entrée invalide : {} (le préfixe « ?? » et le caractère « | » sont réservés)",
                      code));
    }
  }
  return {};
}

}  // namespace pseudonymisation
