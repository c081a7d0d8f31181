// The canonical form of every extracted text, on which all character positions
// of a document are counted: NFC, LF line ends, no-break spaces as spaces, no
// trailing white space on a line, paragraphs separated by exactly one blank line,
// no line feed at either end.
#pragma once

#include <string>
#include <string_view>

namespace pseudonymisation {

// Takes and gives UTF-8. Never fails; normaliser_texte(normaliser_texte(t)) == normaliser_texte(t).
std::string normaliser_texte(std::string_view texte);

}  // namespace pseudonymisation
