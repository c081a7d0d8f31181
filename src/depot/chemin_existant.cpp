/*
 * Keeps an optional path only when the file system reports something present there; an empty input
 * or a failed presence check gives none.
 */
#include "depot/chemin_existant.hpp"

namespace pseudonymisation::depot {

std::optional<std::filesystem::path> chemin_existant(std::optional<std::filesystem::path> chemin,
                                                     Fichiers& fichiers) {
  if (!chemin) return std::nullopt;
  const auto present = fichiers.presence(*chemin);
  if (!present || !*present) return std::nullopt;
  return chemin;
}

}  // namespace pseudonymisation::depot
