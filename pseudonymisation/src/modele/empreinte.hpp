// Fingerprint of bytes: SHA-256 written as 64 lower-case hexadecimal digits.
// Serves documents, texts, tables (seed and validation) and context sentences.
#pragma once

#include <string>
#include <string_view>

namespace pseudonymisation {

std::string empreinte_hex(std::string_view octets);

}  // namespace pseudonymisation
