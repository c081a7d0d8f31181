#include "remplacement/expressions.hpp"

#include "gazetteer/forme.hpp"

namespace pseudonymisation {

std::vector<std::string> normaliser_expressions(const std::vector<std::string_view>& expressions) {
  std::vector<std::string> sortie;
  sortie.reserve(expressions.size());
  for (std::string_view expression : expressions) {
    // Built by appending: GCC 12 at -O3 reports a false -Wrestrict on " " + s + " ".
    std::string encadree(1, ' ');
    encadree += normaliser_forme(expression);
    encadree += ' ';
    sortie.push_back(std::move(encadree));
  }
  return sortie;
}

}  // namespace pseudonymisation
