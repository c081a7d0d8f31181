/*
 * Reads one variable with getenv; the name is copied to a std::string because a string_view need
 * not end in a null.
 */
#include "plateforme/environnement.hpp"

#include <cstdlib>

namespace pseudonymisation {

std::optional<std::string> variable_d_environnement(std::string_view nom) {
  const char* valeur = std::getenv(std::string(nom).c_str());
  if (valeur == nullptr) return std::nullopt;
  return std::string(valeur);
}

}  // namespace pseudonymisation
