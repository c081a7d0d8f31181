// Printable pseudonyms and the neutral tokens "[<PREFIXE>_<n>]" found in texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "modele/table.hpp"

namespace pseudonymisation {

// The printable text of a pseudonym: parts trimmed, empty ones dropped, joined
// by one space; a token's label unchanged.
std::string texte_pseudonyme(const Pseudonyme& pseudonyme);

// The number n of a token "[<prefixe>_<n>]" at the very start of `texte`.
std::optional<std::uint64_t> numero_de_jeton(std::string_view prefixe, std::string_view texte);

// The first token "[" A-Z{2,} "_" 0-9+ "]" found in `texte`.
std::optional<std::string_view> chercher_jeton(std::string_view texte);

}  // namespace pseudonymisation
