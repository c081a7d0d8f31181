// The Windows-1252 code page, byte by byte.
#pragma once

#include <optional>

namespace pseudonymisation {

// The character of a byte; absent for the five bytes the code page leaves
// undefined (81, 8D, 8F, 90 and 9D).
std::optional<char32_t> caractere_windows_1252(unsigned char octet);

}  // namespace pseudonymisation
