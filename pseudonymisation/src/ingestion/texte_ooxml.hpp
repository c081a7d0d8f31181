// The visible text of one Office Open XML part (a Word document body, a slide),
// in one streaming pass: paragraphs end with a blank line, tabs become spaces,
// breaks line feeds, and of an alternate-content block only the choice is read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "erreur/erreur.hpp"

namespace pseudonymisation {

// The namespaces that carry the text of Office Open XML parts, in the
// transitional (ECMA-376) and strict (ISO/IEC 29500 Strict) spellings.
// A namespace test receives the namespace the XML reader resolved for an
// element, absent when the element is bound to none (which never passes).
using TestEspace = bool (*)(std::optional<std::string_view> espace);

bool est_espace_wordprocessingml(std::optional<std::string_view> espace);  // Word documents
bool est_espace_drawingml(std::optional<std::string_view> espace);         // slides
bool est_espace_compatibilite(std::optional<std::string_view> espace);     // Markup Compatibility

// `des_notres` says which vocabulary carries the text (est_espace_wordprocessingml,
// est_espace_drawingml); `libelle` ("docx", "pptx") is named in every refusal.
// The text comes out as appended, neither trimmed nor normalised.
Resultat<std::string> texte_ooxml(std::string_view octets, TestEspace des_notres, std::string_view libelle);

}  // namespace pseudonymisation
