// Cutting a text (an embedded word list, a notice, a typed list) into lines,
// and what a person typed into its words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pseudonymisation {

// The lines of `texte`, cut at each line feed; a carriage return just before
// it belongs to the break; a last line without line feed counts, and nothing
// follows a final line feed. Views into `texte`.
std::vector<std::string_view> lignes_du_texte(std::string_view texte);

// The words of an embedded word list, in order: one a line, trimmed of white
// space, blank lines skipped.
std::vector<std::string_view> mots_de_liste(std::string_view donnees);

// The pieces between Unicode white-space characters, empty pieces skipped, in
// order: what a reviewer types as a fake name is kept as typed, punctuation included.
std::vector<std::string> mots_separes_par_blancs(std::string_view texte);

}  // namespace pseudonymisation
