// Check digits and compact forms of the French identifiers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pseudonymisation {

// ISO 13616 remainder modulo 97 of an IBAN written without separators, in
// upper case: 1 for a valid IBAN.
std::uint32_t cle_iban_mod97(std::string_view iban);

// False for an empty text or any character other than an ASCII digit.
bool luhn_valide(std::string_view chiffres);

// Value of the first 13 characters of a 15-character compacted NIR, the
// Corsican departments 2A and 2B counted as 19 and 18.
std::optional<std::uint64_t> valeur_nir(std::string_view nir);

// Whether a compacted NIR has a value and its last two characters are the
// key 97 - (value mod 97).
bool cle_nir_valide(std::string_view nir);

// Digits and A/B of a NIR surface, upper-cased.
std::string compacter_nir(std::string_view surface);
// Digits and ASCII letters of an IBAN surface, upper-cased.
std::string compacter_iban(std::string_view surface);

// The national ten-digit form of a telephone surface: "+33 (0)6 12 34 56 78",
// "0033 6 12 34 56 78" and "06 12 34 56 78" all give "0612345678".
std::string telephone_national(std::string_view surface);

}  // namespace pseudonymisation
