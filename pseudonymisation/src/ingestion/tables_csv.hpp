// A CSV source read as one table: its delimiter guessed from its first lines,
// its first row a header row when it looks like one.
#pragma once

#include <cstddef>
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

// Counting the fields of a CSV line, to choose the delimiter of a file.
// One plus the delimiters outside double quotes (each quotation mark switches
// between outside and inside); an empty line has one field.
std::size_t compter_champs(std::string_view ligne, char32_t delimiteur);

}  // namespace pseudonymisation
