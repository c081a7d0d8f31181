// An xlsx workbook read as one table per sheet that holds something.
#pragma once

#include <string_view>
#include <vector>

#include "erreur/erreur.hpp"
#include "ingestion/table_source.hpp"

namespace pseudonymisation {

// In workbook order, blank sheets left out; never empty. A sheet's rows hold
// only the cells that hold a value (TableSource::positions): its used range is
// never laid out cell by cell.
Resultat<std::vector<TableSource>> tables_xlsx(std::string_view octets);

}  // namespace pseudonymisation
