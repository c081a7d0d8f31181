#include "remplacement/expressions.hpp"

#include "gazetteer/forme.hpp"

namespace pseudonymisation {

std::vector<std::string> normaliser_expressions(const std::vector<std::string_view>& expressions) {
  std::vector<std::string> sortie;
  sortie.reserve(expressions.size());
  for (std::string_view expression : expressions) sortie.push_back(" " + normaliser_forme(expression) + " ");
  return sortie;
}

}  // namespace pseudonymisation
