// Where bytes stop being UTF-8, told as the readers insert it in their refusals.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pseudonymisation {

// Absent when the bytes are valid UTF-8; otherwise the fault in the words of the
// usual UTF-8 decoders ("invalid utf-8 sequence of 1 bytes from index 3").
std::optional<std::string> faute_utf8(std::string_view octets);

}  // namespace pseudonymisation
