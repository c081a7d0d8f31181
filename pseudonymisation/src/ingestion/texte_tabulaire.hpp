// Tables of a CSV or spreadsheet source turned into the document's text: one line
// "colonne : valeur" per non-empty cell, each line a champ segment.
#pragma once

#include <string>
#include <vector>

#include "ingestion/table_source.hpp"
#include "modele/documents.hpp"

namespace pseudonymisation {

// Takes the first row as the column names when every cell of it, trimmed, is
// non-empty and not a number ("12,5", "NaN" and "inf" are numbers).
TableSource entete_tableau(std::vector<std::vector<std::string>> lignes);

struct TexteTabulaire {
  std::string texte;
  std::vector<DescripteurSegment> segments;
  std::vector<ColonneSource> colonnes;
};

// Cells of a row on consecutive lines, rows and tables separated by one blank
// line; empty cells and rows leave no trace.
TexteTabulaire texte_tabulaire(const std::vector<TableSource>& tables);

}  // namespace pseudonymisation
