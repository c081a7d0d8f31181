// Arbitrary bytes through the HTML reader: a valid UTF-8 input gives a valid
// UTF-8 text or a refusal, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ingestion/texte_html.hpp"
#include "unicode/utf8.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  const std::string_view entree(reinterpret_cast<const char*>(donnees), taille);
  const auto texte = pseudonymisation::texte_html(entree);
  if (texte && pseudonymisation::est_utf8_valide(entree) && !pseudonymisation::est_utf8_valide(*texte)) {
    std::abort();
  }
  return 0;
}
