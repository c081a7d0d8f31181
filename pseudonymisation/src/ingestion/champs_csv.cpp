/*
 * Counts a CSV line's fields for one delimiter, ignoring any delimiter that falls between double
 * quotes.
 */
#include "ingestion/champs_csv.hpp"

#include "unicode/utf8.hpp"

namespace pseudonymisation {

std::size_t compter_champs(std::string_view ligne, char32_t delimiteur) {
  std::size_t champs = 1;
  bool entre_guillemets = false;
  pour_chaque_caractere(ligne, [&](char32_t c, std::size_t, std::size_t) {
    if (c == U'"') {
      // An escaped "" toggles twice and leaves the quote state unchanged.
      entre_guillemets = !entre_guillemets;
    } else if (c == delimiteur && !entre_guillemets) {
      ++champs;
    }
  });
  return champs;
}

}  // namespace pseudonymisation
