/*
 * Turns each sheet of an xlsx workbook into a TableSource holding only the cells that hold a
 * value. ClasseurXlsx gives each sheet's cells, textes_des_cellules gives their texts, and sheets
 * whose texts are all blank are dropped. Column positions are stored relative to the leftmost used
 * column, and a workbook with no non-blank sheet is refused.
 */
#include "ingestion/tables_xlsx.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "ingestion/classeur_xlsx.hpp"
#include "ingestion/texte_tabulaire.hpp"
#include "unicode/proprietes.hpp"

namespace pseudonymisation {

namespace {

// The sheet's used range, from its first to its last cell holding a value,
// row by row; rows of the range without a value have nothing to show and are
// left out.
TableSource table_de_feuille(const std::vector<CelluleXlsx>& cellules,
                             const std::vector<std::string>& textes) {
  // cellules is non-empty here: a sheet with no cells has no texts, so the caller drops it as
  // blank.
  std::uint32_t premiere_colonne = cellules.front().colonne;
  std::uint32_t derniere_colonne = cellules.front().colonne;
  for (const CelluleXlsx& c : cellules) {
    premiere_colonne = std::min(premiere_colonne, c.colonne);
    derniere_colonne = std::max(derniere_colonne, c.colonne);
  }
  // Widened to 64 bits before subtracting; cells only in columns 3 and 7 give a width of 5.
  const std::uint64_t largeur = std::uint64_t{derniere_colonne} - premiere_colonne + 1;

  TableSource table;
  table.largeur = largeur;
  std::size_t i = 0;
  // The range's first row is a header row only when it fills the whole width.
  std::size_t fin_premiere = 0;
  while (fin_premiere < cellules.size() && cellules[fin_premiere].ligne == cellules.front().ligne)
    ++fin_premiere;
  // For example, first-row cells in columns 2, 3 and 4 of a range spanning 2 to 4 give
  // fin_premiere 3, which equals largeur 3. When entete_tableau finds no header, that row stays as
  // data.
  if (fin_premiere == largeur) {
    TableSource entete =
        entete_tableau({std::vector<std::string>(textes.begin(), textes.begin() + fin_premiere)});
    if (!entete.entetes.empty()) {
      table.entetes = std::move(entete.entetes);
      i = fin_premiere;
    }
  }
  while (i < cellules.size()) {
    const std::uint32_t ligne = cellules[i].ligne;
    std::vector<std::string>& textes_ligne = table.lignes.emplace_back();
    std::vector<std::uint32_t>& positions = table.positions.emplace_back();
    // Consecutive cells with the same row index form one row, so the cells of a row must be
    // adjacent in cellules.
    for (; i < cellules.size() && cellules[i].ligne == ligne; ++i) {
      textes_ligne.push_back(textes[i]);
      positions.push_back(cellules[i].colonne - premiere_colonne);
    }
  }
  return table;
}

}  // namespace

Resultat<std::vector<TableSource>> tables_xlsx(std::string_view octets) {
  auto classeur = ClasseurXlsx::ouvrir(octets);
  if (!classeur) return echec(VarianteErreur::LectureSource, "classeur xlsx : " + classeur.error());
  std::vector<TableSource> tables;
  const std::vector<std::string> noms = classeur->noms_des_feuilles();
  for (std::size_t f = 0; f < noms.size(); ++f) {
    auto cellules = classeur->cellules(f);
    if (!cellules) {
      return echec(VarianteErreur::LectureSource,
                   fmt::format("feuille xlsx « {} » : {}", noms[f], cellules.error()));
    }
    const std::vector<std::string> textes = textes_des_cellules(*cellules);
    const bool vierge =
        std::all_of(textes.begin(), textes.end(), [](const std::string& t) { return rogner(t).empty(); });
    if (vierge) continue;
    tables.push_back(table_de_feuille(*cellules, textes));
  }
  if (tables.empty()) return echec(VarianteErreur::LectureSource, "xlsx sans feuille non vide");
  return tables;
}

}  // namespace pseudonymisation
