// Where bytes stop being UTF-8, told as the readers insert it in their refusals.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pseudonymisation {

// Absent when the bytes are valid UTF-8.
std::optional<std::string> faute_utf8(std::string_view octets);

}  // namespace pseudonymisation
