// Arbitrary bytes through the RTF reader, as they come and behind an RTF
// header: the text is valid UTF-8 and at most three bytes per input byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ingestion/texte_rtf.hpp"
#include "unicode/utf8.hpp"

namespace {

void verifier(std::string_view entree) {
  const auto texte = pseudonymisation::texte_rtf(entree);
  if (!texte) return;
  if (texte->size() > 3 * entree.size() || !pseudonymisation::est_utf8_valide(*texte)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  const std::string_view entree(reinterpret_cast<const char*>(donnees), taille);
  verifier(entree);
  verifier("{\\rtf1 " + std::string(entree));
  return 0;
}
