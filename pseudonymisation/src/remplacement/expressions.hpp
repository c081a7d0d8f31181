// Expressions searched as whole words in a comparison form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pseudonymisation {

// For each expression, in order: its comparison form framed by one space on
// each side, so that a substring test on a framed text matches whole words only.
std::vector<std::string> normaliser_expressions(const std::vector<std::string_view>& expressions);

}  // namespace pseudonymisation
