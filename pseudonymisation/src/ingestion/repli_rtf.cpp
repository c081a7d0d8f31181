#include "ingestion/repli_rtf.hpp"

#include <algorithm>

#include "unicode/ascii.hpp"

namespace pseudonymisation {

std::size_t sauter_repli_rtf(std::string_view source, std::size_t position, std::size_t nombre) {
  const std::size_t n = source.size();
  for (std::size_t fait = 0; fait < nombre && position < n; ++fait) {
    if (source[position] != '\\' || position + 1 >= n) {
      ++position;
      continue;
    }
    const char suivant = source[position + 1];
    if (suivant == '\'') {
      // A \'hh escape takes four bytes, cut short at the end of the source.
      position = std::min(position + 4, n);
    } else if (est_lettre_ascii(suivant)) {
      position += 1;
      while (position < n && est_lettre_ascii(source[position])) ++position;
      while (position < n &&
             ((source[position] >= '0' && source[position] <= '9') || source[position] == '-')) {
        ++position;
      }
      if (position < n && source[position] == ' ') ++position;
    } else {
      // A control symbol such as \{ takes two bytes.
      position += 2;
    }
  }
  return std::min(position, n);
}

}  // namespace pseudonymisation
