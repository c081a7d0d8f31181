#include "remplacement/collections.hpp"

#include <algorithm>

#include "unicode/proprietes.hpp"

namespace pseudonymisation {

namespace {

std::size_t occurrences(const std::vector<std::string>& liste, std::string_view t) {
  return static_cast<std::size_t>(std::count_if(
      liste.begin(), liste.end(), [&](const std::string& s) { return unicode::rogner(s) == t; }));
}

}  // namespace

bool compte_superieur(const std::vector<std::string>& a, const std::vector<std::string>& b,
                      std::string_view forme) {
  const std::string_view t = unicode::rogner(forme);
  const std::size_t dans_b = occurrences(b, t);
  if (dans_b == 0) return false;
  if (a.empty()) return true;
  return dans_b >= occurrences(a, t);
}

}  // namespace pseudonymisation
