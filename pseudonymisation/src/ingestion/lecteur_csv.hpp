// A CSV reader: one delimiter given by the caller, the double quote as the only
// quoting character (doubled inside a quoted field for one), no header row,
// records of any length, fields kept exactly as written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

namespace pseudonymisation {

using EnregistrementCsv = std::vector<std::string>;

// A record ends at LF, CRLF or a lone CR outside quotes; empty lines give no
// record. The only fault is a quoted field still open at the end of the text,
// told as a French sentence naming the record and the line where it opened.
tl::expected<std::vector<EnregistrementCsv>, std::string> lire_csv(std::string_view texte, char delimiteur);

}  // namespace pseudonymisation
