// The text of a PDF source. The extractor runs in a child process under memory,
// processor and time limits: when it crashes or hangs on a malformed file, the
// reading is refused and this process goes on.
#pragma once

#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "erreur/erreur.hpp"
#include "plateforme/processus.hpp"

namespace pseudonymisation {

// "%PDF-" must start at one of these first byte positions.
inline constexpr std::size_t entete_pdf_max = 1024;

using ExtracteurPdf = tl::expected<std::string, std::string> (*)(std::string_view octets);

Resultat<std::string> texte_pdf(std::string_view octets);

// The same with another extractor and other limits (for tests).
Resultat<std::string> texte_pdf(std::string_view octets, ExtracteurPdf extracteur,
                                const LimitesProcessus& limites);

}  // namespace pseudonymisation
