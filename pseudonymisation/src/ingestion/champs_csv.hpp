// Counting the fields of a CSV line, to choose the delimiter of a file.
#pragma once

#include <cstddef>
#include <string_view>

namespace pseudonymisation {

// One plus the delimiters outside double quotes (each quotation mark switches
// between outside and inside); an empty line has one field.
std::size_t compter_champs(std::string_view ligne, char32_t delimiteur);

}  // namespace pseudonymisation
