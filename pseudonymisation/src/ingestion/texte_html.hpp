// The running text of an HTML source: the text nodes in document order, block
// elements set apart by line feeds, head, scripts, styles and the like dropped.
// Attributes never reach the text (no alternative texts, no link targets).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "erreur/erreur.hpp"

namespace pseudonymisation {

// Deeper nodes are refused: a hostile document must not exhaust memory.
inline constexpr std::size_t profondeur_html_max = 65536;

// `texte` is the source as decoder_texte gave it.
Resultat<std::string> texte_html(std::string_view texte);

}  // namespace pseudonymisation
