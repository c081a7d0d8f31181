#include "modele/table_json.hpp"

namespace pseudonymisation {

std::string table_en_json(const TableCorrespondance& table) { return json::ecrire_json(table); }

tl::expected<TableCorrespondance, json::ErreurJson> table_depuis_json(std::string_view texte) {
  return json::lire_json<TableCorrespondance>(texte);
}

}  // namespace pseudonymisation
