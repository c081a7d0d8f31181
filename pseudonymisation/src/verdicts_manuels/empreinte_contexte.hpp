// The short fingerprint that ties a finding to its sentence: the display rows
// of the findings carry it, and the occurrence verdicts are matched on it.
#pragma once

#include <string>
#include <string_view>

namespace pseudonymisation {

// The first 16 lower-case hexadecimal digits of the SHA-256 of the sentence's bytes.
std::string empreinte_contexte(std::string_view phrase);

}  // namespace pseudonymisation
