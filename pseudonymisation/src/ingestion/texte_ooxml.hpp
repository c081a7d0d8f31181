// The visible text of one Office Open XML part (a Word document body, a slide),
// in one streaming pass: paragraphs end with a blank line, tabs become spaces,
// breaks line feeds, and of an alternate-content block only the choice is read.
#pragma once

#include <string>
#include <string_view>

#include "erreur/erreur.hpp"
#include "ingestion/espaces_ooxml.hpp"

namespace pseudonymisation {

// `des_notres` says which vocabulary carries the text (est_espace_wordprocessingml,
// est_espace_drawingml); `libelle` ("docx", "pptx") is named in every refusal.
// The text comes out as appended, neither trimmed nor normalised.
Resultat<std::string> texte_ooxml(std::string_view octets, TestEspace des_notres, std::string_view libelle);

}  // namespace pseudonymisation
