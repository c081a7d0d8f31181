// The sentence around a span of text, shown to the judge and to the user so
// that a name can be told from ordinary content, and the short fingerprint
// that ties a finding to its sentence.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pseudonymisation {

// The sentence that holds the characters [debut, fin), trimmed: it starts just
// after the previous sentence mark (line feed, carriage return, «!», «.», «?»)
// and ends with the mark that closes it, reaching at most 400 characters on
// each side of the span. A span past the end is cut at the end; debut > fin
// gives the sentence around fin.
std::string phrase_de_contexte(std::u32string_view caracteres, std::uint64_t debut, std::uint64_t fin);

// The first 16 lower-case hexadecimal digits of the SHA-256 of the sentence's
// bytes: the display rows of the findings carry it, and the occurrence
// verdicts are matched on it.
std::string empreinte_contexte(std::string_view phrase);

}  // namespace pseudonymisation
