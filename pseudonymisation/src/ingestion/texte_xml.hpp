// The running text of an XML source: every tag gives a space, text and CDATA
// come out as written, references resolve to their character. Element names and
// namespaces play no part; declared entities are never expanded.
#pragma once

#include <string>
#include <string_view>

#include "erreur/erreur.hpp"

namespace pseudonymisation {

// `texte` is the source as decoder_texte gave it.
Resultat<std::string> texte_xml(std::string_view texte);

}  // namespace pseudonymisation
