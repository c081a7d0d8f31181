/*
 * Converts a correspondence table to and from its JSON text and fingerprints it for validation.
 * The fingerprint hashes the JSON of a copy whose validation date and fingerprint are cleared, so
 * it is the same before and after a validation is recorded.
 */
#include "modele/table_json.hpp"

#include "modele/empreinte.hpp"

namespace pseudonymisation {

std::string table_en_json(const TableCorrespondance& table) { return ecrire_json(table); }

Resultat<TableCorrespondance> table_depuis_json(std::string_view texte) {
  auto table = lire_json<TableCorrespondance>(texte);
  if (!table) return echec(VarianteErreur::DonneeInvalide, std::move(table.error().message));
  return std::move(*table);
}

void oublier_validation(TableCorrespondance& table) {
  table.validee_le.reset();
  table.validee_empreinte.reset();
}

std::string empreinte_de_validation(const TableCorrespondance& table) {
  TableCorrespondance copie = table;
  oublier_validation(copie);
  return empreinte_hex(table_en_json(copie));
}

}  // namespace pseudonymisation
