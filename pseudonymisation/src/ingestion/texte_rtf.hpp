// The running text of an RTF document, in one pass over its bytes: ignored
// destinations (font tables, pictures, metadata) dropped, paragraph and row
// breaks as line feeds, cells and tabs as tabs, Unicode escapes decoded.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "erreur/erreur.hpp"

namespace pseudonymisation {

// Groups open at once, the root included: a deeper document is refused.
inline constexpr std::size_t groupes_rtf_max = 4096;

// `octets` are the raw bytes of the file; the declared code page is not consulted.
Resultat<std::string> texte_rtf(std::string_view octets);

}  // namespace pseudonymisation
