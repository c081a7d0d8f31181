/*
 * Small list helpers: comparing trimmed counts of a form, and finding words missing from a sorted
 * list.
 */
#include "remplacement/collections.hpp"

#include <algorithm>
#include <functional>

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
  // True when the trimmed form occurs in b at least as often as in a; with an empty a, one
  // occurrence in b is enough. Example: twice in a, once in b gives false.
  return dans_b >= occurrences(a, t);
}

std::vector<std::string> mots_hors_liste(const std::vector<std::string_view>& liste_fixe,
                                         const std::vector<std::string>& liste_triee) {
  std::vector<std::string> sortie;
  for (std::string_view mot : liste_fixe) {
    // liste_triee must be sorted; the order and duplicates of liste_fixe are kept.
    if (!std::binary_search(liste_triee.begin(), liste_triee.end(), mot, std::less<>{})) {
      sortie.emplace_back(mot);
    }
  }
  return sortie;
}

}  // namespace pseudonymisation
