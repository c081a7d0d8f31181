// The running text of a Word document (its main part only) and of a
// presentation (its slides in number order, each followed by a blank line).
#pragma once

#include <string>
#include <string_view>

#include "erreur/erreur.hpp"

namespace pseudonymisation {

Resultat<std::string> texte_docx(std::string_view octets);

// Every slide's XML is held at once, between the visit of the archive and the
// sort; all of them together stay under the archive's decompression budget.
Resultat<std::string> texte_pptx(std::string_view octets);

}  // namespace pseudonymisation
