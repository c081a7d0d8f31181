// The text of a PDF from its bytes, by poppler. Only ever called inside the
// child process of texte_pdf: on hostile input poppler may crash or loop.
#pragma once

#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace pseudonymisation {

// Pages in order in reading order, separated by a blank line. The error is a
// French sentence (unreadable document, password needed).
tl::expected<std::string, std::string> extraire_texte_poppler(std::string_view octets);

}  // namespace pseudonymisation
