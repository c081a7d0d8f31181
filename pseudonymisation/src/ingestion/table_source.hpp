// Tables of a tabular source (CSV, spreadsheet) and the columns a reading reports.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pseudonymisation {

struct TableSource {
  std::vector<std::string> entetes;              // column names from a header row; empty without one
  std::vector<std::vector<std::string>> lignes;  // raw cells in column order; rows may differ in length
  // A spreadsheet keeps only the cells that hold something, so that a sheet
  // spanning A1:XFD1048576 with two cells holds two cells. When this is not
  // empty, positions[r][k] is the column (from 0) of lignes[r][k], and the
  // table spans at least `largeur` columns. Each positions[r] has the size of
  // lignes[r] and ascends.
  std::vector<std::vector<std::uint32_t>> positions;
  std::uint64_t largeur = 0;

  friend bool operator==(const TableSource&, const TableSource&) = default;
};

struct ColonneSource {
  std::string nom;            // header text, else "colonne_N" counted from 1
  std::uint64_t table = 0;    // position of the table in the source, from 0
  std::uint64_t colonne = 0;  // position of the column, from 0
  bool identite = false;      // the column names an identity (est_colonne_identite)

  friend bool operator==(const ColonneSource&, const ColonneSource&) = default;
};

}  // namespace pseudonymisation
