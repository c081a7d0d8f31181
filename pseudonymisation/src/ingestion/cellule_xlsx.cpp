/*
 * Turns a parsed worksheet cell into the text a spreadsheet would display, one cell or one row at
 * a time.
 */
#include "ingestion/cellule_xlsx.hpp"

#include <fmt/format.h>

namespace pseudonymisation {

std::string texte_de_cellule(const CelluleXlsx& cellule) {
  switch (cellule.type) {
    // fmt's default format for a double is the shortest text that reads back as the same value.
    case TypeCellule::Nombre: return fmt::format("{}", cellule.nombre);
    // Any nonzero value counts as true.
    case TypeCellule::Booleen: return cellule.nombre != 0 ? "VRAI" : "FAUX";
    case TypeCellule::Texte:
    case TypeCellule::Erreur:
    case TypeCellule::Date: return cellule.texte;
  }
  // Reached only for a type value outside the enumerators.
  return cellule.texte;
}

std::vector<std::string> textes_des_cellules(std::span<const CelluleXlsx> ligne) {
  std::vector<std::string> textes;
  textes.reserve(ligne.size());
  for (const CelluleXlsx& cellule : ligne) textes.push_back(texte_de_cellule(cellule));
  return textes;
}

}  // namespace pseudonymisation
