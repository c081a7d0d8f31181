// One cell of a worksheet as the workbook reader gives it, and the text a
// spreadsheet shows for it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pseudonymisation {

enum class TypeCellule : std::uint8_t { Nombre, Texte, Booleen, Erreur, Date };

struct CelluleXlsx {
  std::uint32_t ligne = 0;    // from 0 (row 1 is 0)
  std::uint32_t colonne = 0;  // from 0 (column A is 0)
  TypeCellule type = TypeCellule::Texte;
  std::string texte;  // Texte: the string; Erreur: "#DIV/0!"...; Date: ISO 8601 as written
  double nombre = 0;  // Nombre; Booleen: 0 or 1
};

// A number in its shortest form that reads back the same (0.1, 45000, 1e+21),
// a boolean as VRAI or FAUX, the other types as their text.
std::string texte_de_cellule(const CelluleXlsx& cellule);

// The display texts of a row's cells, in order.
std::vector<std::string> textes_des_cellules(std::span<const CelluleXlsx> ligne);

}  // namespace pseudonymisation
