// Reverse substring search, byte-wise on UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace pseudonymisation {

// Byte offset where the last occurrence of `motif` in `texte` starts, if any.
inline std::optional<std::size_t> chercher_sous_chaine(std::string_view texte, std::string_view motif) {
  const std::size_t position = texte.rfind(motif);
  if (position == std::string_view::npos) return std::nullopt;
  return position;
}

}  // namespace pseudonymisation
