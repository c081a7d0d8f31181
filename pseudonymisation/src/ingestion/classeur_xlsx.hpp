// Reading an xlsx workbook over our ZIP and XML readers: the sheets' names in
// workbook order, then the cells of each sheet that hold a value. Every member
// is read under one decompression budget for the whole archive.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <cstdint>
#include <span>
#include <tl/expected.hpp>

#include "ingestion/archive_zip.hpp"
#include "ingestion/lire_membre.hpp"

namespace pseudonymisation {

// One cell of a worksheet as the workbook reader gives it, and the text a
// spreadsheet shows for it.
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

class ClasseurXlsx {
 public:
  // Reads the workbook part, its relationships and the shared strings.
  // `octets` must outlive the workbook. Errors are French sentences.
  static tl::expected<ClasseurXlsx, std::string> ouvrir(std::string_view octets);

  // Every sheet, hidden ones included, in workbook order.
  const std::vector<std::string>& noms_des_feuilles() const { return noms_; }

  // The cells of a sheet that hold a value, ordered by row then column (a cell
  // given twice keeps its last value). A chart sheet has none.
  tl::expected<std::vector<CelluleXlsx>, std::string> cellules(std::size_t feuille);

 private:
  ClasseurXlsx(ArchiveZip archive) : archive_(std::move(archive)) {}

  tl::expected<std::string, std::string> lire(const std::string& nom);
  // Nothing when the archive has no such member (optional parts).
  tl::expected<std::optional<std::string>, std::string> lire_si_present(const std::string& nom);

  ArchiveZip archive_;
  BudgetDecompression budget_;
  std::vector<std::string> noms_;
  std::vector<std::string> parties_;  // member of each sheet; empty for a sheet without cells
  std::vector<std::string> partagees_;
};

}  // namespace pseudonymisation
