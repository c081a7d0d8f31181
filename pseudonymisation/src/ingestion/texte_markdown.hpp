// The running text of a Markdown source: titles, quotes, list marks and links'
// targets dropped, fenced code kept as written. Never fails.
#pragma once

#include <string>
#include <string_view>

namespace pseudonymisation {

// `texte` is the source as decoder_texte gave it.
std::string texte_markdown(std::string_view texte);

}  // namespace pseudonymisation
