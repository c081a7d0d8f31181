/*
 * Builds the refusal for an enumeration spelling that matches none: the expected spellings are
 * phrased by their count, and the spelling read is quoted unless ou.taire_valeurs withholds it.
 */
#include "json/enumeration.hpp"

namespace pseudonymisation {

std::string variante_inconnue(const Chemin& ou, std::string_view lu, const std::string_view* noms,
                              std::size_t nombre) {
  std::string attendu;
  if (nombre == 0) {
    attendu = "there are no variants";
  } else if (nombre == 1) {
    attendu = fmt::format("`{}`", noms[0]);
  } else if (nombre == 2) {
    attendu = fmt::format("`{}` or `{}`", noms[0], noms[1]);
  } else {
    // Three or more names are listed in full: a, b and c give "one of `a`, `b`, `c`".
    attendu = "one of ";
    for (std::size_t i = 0; i < nombre; ++i) {
      if (i > 0) attendu += ", ";
      attendu += fmt::format("`{}`", noms[i]);
    }
  }
  if (ou.taire_valeurs) return fmt::format("unknown variant, expected {}", attendu);
  return fmt::format("unknown variant `{}`, expected {}", lu, attendu);
}

}  // namespace pseudonymisation
