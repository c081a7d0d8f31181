#include "modele/table_json.hpp"

namespace pseudonymisation {

std::string table_en_json(const TableCorrespondance& table) { return ecrire_json(table); }

tl::expected<TableCorrespondance, ErreurJson> table_depuis_json(std::string_view texte) {
  return lire_json<TableCorrespondance>(texte);
}

}  // namespace pseudonymisation
