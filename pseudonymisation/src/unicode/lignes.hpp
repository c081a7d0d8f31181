// Cutting a text (an embedded word list, a notice, a typed list) into lines.
#pragma once

#include <string_view>
#include <vector>

namespace pseudonymisation::unicode {

// The lines of `texte`, cut at each line feed; a carriage return just before
// it belongs to the break; a last line without line feed counts, and nothing
// follows a final line feed. Views into `texte`.
std::vector<std::string_view> lignes_du_texte(std::string_view texte);

// The same, without the lines that are empty.
std::vector<std::string_view> lignes_non_vides(std::string_view texte);

}  // namespace pseudonymisation::unicode
