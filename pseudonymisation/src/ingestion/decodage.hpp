// Bytes of a text source (plain text, Markdown, CSV, XML, HTML) to one UTF-8 text:
// byte-order marks, UTF-16 in either order, strict UTF-8, else Windows-1252.
// Binary files are refused rather than guessed at.
#pragma once

#include <string>
#include <string_view>

#include "erreur/erreur.hpp"

namespace pseudonymisation {

// Fails with LectureSource and a French sentence; never returns a partial text.
Resultat<std::string> decoder_texte(std::string_view octets);

}  // namespace pseudonymisation
