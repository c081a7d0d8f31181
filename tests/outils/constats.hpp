// A short builder of findings for the tests of their arbitration and verdicts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scan/constat.hpp"

namespace outils_test {

// A finding over [debut, fin); a variant counts the characters it covers.
inline pseudonymisation::Constat constat(
    pseudonymisation::TypeConstat type, std::uint64_t debut, std::uint64_t fin,
    std::vector<std::string> codes, std::optional<pseudonymisation::VarianteConstat> variante = std::nullopt,
    bool arbitrable = true) {
  pseudonymisation::Constat c;
  c.type_constat = type;
  c.debut = debut;
  c.fin = fin;
  c.codes = std::move(codes);
  c.variante = variante;
  if (variante) c.nb_caracteres = fin - debut;
  c.arbitrable = arbitrable;
  return c;
}

}  // namespace outils_test
