// The text a test compares: the failure's sentence, or "(succès)".
#pragma once

#include <string>
#include <type_traits>

#include <tl/expected.hpp>

namespace outils_test {

template <class T, class E>
std::string texte_d_erreur(const tl::expected<T, E>& resultat) {
  if (resultat) return "(succès)";
  if constexpr (std::is_same_v<E, std::string>) {
    return resultat.error();
  } else {
    return resultat.error().texte();
  }
}

}  // namespace outils_test
