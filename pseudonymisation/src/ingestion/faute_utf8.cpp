#include "ingestion/faute_utf8.hpp"

#include <fmt/format.h>

#include "unicode/utf8.hpp"

namespace pseudonymisation {

std::optional<std::string> faute_utf8(std::string_view octets) {
  const std::size_t octet = unicode::premier_octet_invalide(octets);
  if (octet == std::string_view::npos) return std::nullopt;
  return fmt::format("séquence UTF-8 invalide à partir de l'octet {}", octet);
}

}  // namespace pseudonymisation
