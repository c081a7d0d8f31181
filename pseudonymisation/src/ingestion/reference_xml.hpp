// What an XML reference stands for, once the reader has delivered it as an
// event of its own. Only character references and the five predefined entities
// resolve: entities declared in a document type never do.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace pseudonymisation {

// "#233" or "#xE9" (what stands between "&" and ";") gives its character; absent
// when the reference is malformed or names no Unicode scalar value.
std::optional<char32_t> caractere_de_reference(std::string_view contenu);

// "lt", "gt", "amp", "apos" and "quot" give their character; any other name none.
std::optional<char> entite_predefinie(std::string_view nom);

// A character that a character reference may not bring into a text: the
// controls below U+0020 other than TAB, LF and CR.
constexpr bool est_controle_interdit(char32_t c) { return c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D; }

// Why a reference brings no character into a text.
struct FauteReference {
  enum class Genre { Malformee, Controle, NomNonUtf8, NonResolue };
  Genre genre;
  char32_t code = 0;        // Controle: the character refused
  std::string description;  // Malformee, NomNonUtf8: what is wrong, for the refusal
};

// The character a reference event stands for: a character reference other than
// a forbidden control, or one of the five predefined entities.
tl::expected<char32_t, FauteReference> resoudre_reference(std::string_view contenu);

}  // namespace pseudonymisation
