// A plain, unoptimised copy of the form look-up, kept in the tests as the
// oracle of the optimised one: every index and bound of the engine must leave
// its answers exactly as this straightforward walk gives them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gazetteer/appariement.hpp"
#include "gazetteer/gazetteer.hpp"

namespace pseudonymisation::reference {

// The two measures on code points, with the whole table and two bit vectors.
double jaro_winkler(const std::string& a, const std::string& b);
std::uint64_t distance_levenshtein(const std::string& a, const std::string& b);

// Every record of every entity, every rule, in the order the rules are written.
std::optional<Appariement> chercher_forme(const Gazetteer& gazetteer, std::string_view texte);

// The persons one of whose words is the comparison word `mot`.
std::optional<Appariement> chercher_mot_seul(const Gazetteer& gazetteer, std::string_view mot);

}  // namespace pseudonymisation::reference
