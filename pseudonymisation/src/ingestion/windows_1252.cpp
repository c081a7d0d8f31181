#include "ingestion/windows_1252.hpp"

#include <array>

namespace pseudonymisation {

namespace {

// Windows-1252 bytes 80 to 9F; 0 marks the five bytes the code page leaves undefined.
constexpr std::array<char16_t, 32> cp1252_80_9f = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

std::optional<char32_t> caractere_windows_1252(unsigned char octet) {
  if (octet < 0x80 || octet >= 0xA0) return octet;
  const char16_t point = cp1252_80_9f[octet - 0x80];
  if (point == 0) return std::nullopt;
  return point;
}

}  // namespace pseudonymisation
