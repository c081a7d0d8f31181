// A gazetteer entry of one real form, for the tests of the look-ups.
#pragma once

#include <string>

#include "gazetteer/gazetteer.hpp"

namespace outils_test {

inline pseudonymisation::EntreeGazetteer entite(
    std::string code, std::string forme,
    pseudonymisation::Categorie categorie = pseudonymisation::Categorie::Personne) {
  return pseudonymisation::EntreeGazetteer{std::move(code), {std::move(forme)}, {}, categorie};
}

}  // namespace outils_test
