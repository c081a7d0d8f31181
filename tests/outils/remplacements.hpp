// Checks of a substitution's records against the text they describe.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "modele/empreinte.hpp"
#include "remplacement/substitution.hpp"
#include "unicode/positions.hpp"

namespace outils_test {

// Every record points, in the pseudonymised text, at exactly its substitute,
// the records follow each other in both texts, and the text between them is
// the source's own.
inline testing::AssertionResult remplacements_coherents(std::string_view source,
                                                        const pseudonymisation::TexteSubstitue& t) {
  namespace u = pseudonymisation;
  const u::IndexPositions avant(source);
  const u::IndexPositions apres(t.texte);
  std::uint64_t fin_source = 0;
  std::uint64_t fin_pseudo = 0;
  for (std::size_t i = 0; i < t.remplacements.size(); ++i) {
    const auto& r = t.remplacements[i];
    if (r.ordre != i) return testing::AssertionFailure() << "ordre " << r.ordre << " au rang " << i;
    if (r.debut_source < fin_source || r.debut_pseudo < fin_pseudo) {
      return testing::AssertionFailure() << "remplacement " << i << " avant la fin du précédent";
    }
    if (avant.extrait(fin_source, r.debut_source) != apres.extrait(fin_pseudo, r.debut_pseudo)) {
      return testing::AssertionFailure() << "texte changé avant le remplacement " << i;
    }
    if (apres.extrait(r.debut_pseudo, r.fin_pseudo) != r.substitut) {
      return testing::AssertionFailure()
             << "remplacement " << i << " (" << r.code << ") : «"
             << apres.extrait(r.debut_pseudo, r.fin_pseudo) << "» au lieu de «" << r.substitut << "»";
    }
    fin_source = r.fin_source;
    fin_pseudo = r.fin_pseudo;
  }
  if (avant.extrait(fin_source, avant.nombre_de_caracteres()) !=
      apres.extrait(fin_pseudo, apres.nombre_de_caracteres())) {
    return testing::AssertionFailure() << "fin du texte changée";
  }
  if (t.empreinte != pseudonymisation::empreinte_hex(t.texte))
    return testing::AssertionFailure() << "empreinte";
  return testing::AssertionSuccess();
}

}  // namespace outils_test
