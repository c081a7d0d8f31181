// Arbitrary text as a typed list: the parser never fails other than by its
// sentence, and every line it gives has a code and spellings, the doubtful
// ones among them; from UTF-8 (what the interface sends), all UTF-8: no code
// point is ever cut.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "saisie/saisie.hpp"
#include "unicode/utf8.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  using namespace pseudonymisation;
  const std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
  const auto lignes = lire_saisie(texte);
  if (!lignes) {
    if (lignes.error().empty()) std::abort();
    return 0;
  }
  if (lignes->empty()) std::abort();
  const bool utf8 = est_utf8_valide(texte);
  for (const LigneSaisie& ligne : *lignes) {
    if (ligne.code.empty() || ligne.formes_reelles.empty() || (utf8 && !est_utf8_valide(ligne.code)))
      std::abort();
    for (const auto& forme : ligne.formes_reelles) {
      if (forme.empty() || (utf8 && !est_utf8_valide(forme))) std::abort();
    }
    for (const auto& douteuse : ligne.formes_douteuses) {
      if (std::find(ligne.formes_reelles.begin(), ligne.formes_reelles.end(), douteuse) ==
          ligne.formes_reelles.end())
        std::abort();
    }
  }
  return 0;
}
