// Output documents: a finished text (pseudonymised or restored) turned into
// the bytes of a fresh document of a chosen format, and such a document read
// back to its text. Nothing of the source's layout survives: the text only,
// line after line. Every writer is a pure function of its arguments (no date,
// no random part), so the same text always gives the same bytes. Only the Word
// rendering shows the substitutes, in red. The output guard (sortie_locale) is
// the only writer of these bytes to disk.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "erreur/erreur.hpp"
#include "modele/format_source.hpp"

namespace pseudonymisation {

// `substituts` are the texts that replaced real identities; only the Word
// rendering uses them. Only the Office packages can fail (LectureSource,
// "archive livrable : {}"). An unknown format is written as plain text.
Resultat<std::string> rendre_document(std::string_view texte, FormatSource format,
                                      const std::vector<std::string>& substituts);

// Each occurrence of a substitute of two characters or more framed by U+E000
// and U+E001: at each position the longest substitute the rest of the text
// begins with (exact bytes, inside words too), the walk resuming after it.
std::string marquer_substituts(std::string_view texte, const std::vector<std::string>& substituts);

// The plain text of a document this module wrote: read back by the format's
// reader (its canonical text form), highlight markers and red HTML spans
// undone. Bytes no reader takes are kept as the text when they are UTF-8 and
// do not look like a PDF, a ZIP package or an RTF document.
Resultat<std::string> texte_de_sortie(std::string_view octets, FormatSource format);

}  // namespace pseudonymisation
