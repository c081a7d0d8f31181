// Small operations on the table model: printable pseudonyms, neutral tokens,
// the forgetting of a validation and the validation fingerprint.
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

void oublier_validation(TableCorrespondance& table);

// SHA-256 of the compact JSON of the table without its two validation members.
std::string empreinte_de_validation(const TableCorrespondance& table);

}  // namespace pseudonymisation
