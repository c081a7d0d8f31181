// A plain, unoptimised copy of the form look-up, kept in the tests as the
// oracle of the optimised one: every index and bound of the engine must leave
// its answers exactly as this straightforward walk gives them.
#pragma once

#include <optional>
#include <string_view>

#include "gazetteer/appariement.hpp"
#include "gazetteer/gazetteer.hpp"

namespace pseudonymisation::reference {

// Every record of every entity, every rule, in the order the rules are written.
std::optional<Appariement> chercher_forme(const Gazetteer& gazetteer, std::string_view texte);

}  // namespace pseudonymisation::reference
