// The process's environment variables, read only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pseudonymisation {

// The value of the variable `nom`, absent when it is not set. Safe to call from
// several threads as long as nothing changes the environment meanwhile.
std::optional<std::string> variable_d_environnement(std::string_view nom);

}  // namespace pseudonymisation
