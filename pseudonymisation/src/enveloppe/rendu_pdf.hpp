// The PDF rendering of an output document: a hand-built PDF 1.4 file, 11-point
// Helvetica on US Letter pages, one text line per line of the file, long lines
// wrapped at spaces. The standard font is only named, with WinAnsiEncoding, so
// no font file is embedded and every character is first brought into that
// encoding; what it cannot show is replaced, never refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pseudonymisation {

// A drawn line holds at most this many characters, unless it is a single longer word.
inline constexpr std::size_t largeur_ligne_pdf = 90;
inline constexpr std::size_t lignes_par_page_pdf = 48;

// The lines to draw: NFC first, then each line of the text wrapped at single
// spaces (a space on a wrap point is lost; a line of spaces only gives no
// line, an empty line one empty line). Never empty.
std::vector<std::string> lignes_pdf(std::string_view texte);

// A line as the bytes of a PDF literal string in WinAnsiEncoding (without the parentheses).
std::string echapper_pdf(std::string_view ligne);

// Every byte is ASCII but the four of the binary comment after the version line.
std::string rendre_pdf(std::string_view texte);

}  // namespace pseudonymisation
