// A CSV source read as one table: its delimiter guessed from its first lines,
// its first row a header row when it looks like one.
#pragma once

#include <string_view>

#include "erreur/erreur.hpp"
#include "ingestion/table_source.hpp"

namespace pseudonymisation {

// The lines used to guess the delimiter: the first non-blank ones.
inline constexpr std::size_t lignes_echantillon_csv = 20;

// Among semicolon, TAB, comma and vertical bar, the one that gives the most
// sample lines the same number of fields (2 or more); ties go to the larger
// count, then to the earlier candidate; the comma when none splits any line.
char deviner_delimiteur(std::string_view texte);

// `octets` are the file's bytes; an empty file gives a table without rows.
Resultat<TableSource> tables_csv(std::string_view octets);

}  // namespace pseudonymisation
