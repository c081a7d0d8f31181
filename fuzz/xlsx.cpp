// The xlsx workbook reader over mutated members of a real workbook (see
// membres_de_paquet.hpp): the workbook part, its relationships, the shared
// strings and two sheets. Whatever reads gives cells in row then column
// order, one per place, and tables whose text keeps inside its width.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ingestion/classeur_xlsx.hpp"
#include "ingestion/tables_xlsx.hpp"
#include "membres_de_paquet.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  using namespace pseudonymisation;
  const std::string_view entree(reinterpret_cast<const char*>(donnees), taille);
  const std::string paquet = fuzz::paquet_de_membres(
      entree, {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
               "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml", "_rels/.rels"});
  if (auto classeur = ClasseurXlsx::ouvrir(paquet)) {
    for (std::size_t f = 0; f < classeur->noms_des_feuilles().size(); ++f) {
      auto cellules = classeur->cellules(f);
      if (!cellules) continue;
      for (std::size_t i = 1; i < cellules->size(); ++i) {
        const auto& a = (*cellules)[i - 1];
        const auto& b = (*cellules)[i];
        if (a.ligne > b.ligne || (a.ligne == b.ligne && a.colonne >= b.colonne)) std::abort();
      }
      (void)textes_des_cellules(*cellules);
    }
  }
  if (auto tables = tables_xlsx(paquet)) {
    for (const TableSource& table : *tables) {
      if (table.entetes.size() > table.largeur) std::abort();
      for (const auto& positions : table.positions) {
        for (const std::uint32_t p : positions) {
          if (p >= table.largeur) std::abort();
        }
      }
    }
  }
  return 0;
}
