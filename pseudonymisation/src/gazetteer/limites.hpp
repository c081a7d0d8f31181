// How far apart two phonetic keys may be for the two distance rules, as a
// function of the length L of the longer key.
#pragma once

#include <cstdint>
#include <optional>

#include "gazetteer/reglages_appariement.hpp"

namespace pseudonymisation {

// The short-distance limit: 0 up to 3 characters, 1 for 4-5, 2 for 6-9, 3 beyond.
std::uint64_t limite_courte(std::uint64_t longueur);

// The medium-distance limit as the settings give it, before the cap of
// `distance_max`; nothing when the rule never holds.
std::optional<std::uint64_t> limite_moyenne(const LimitesDistance& limites, std::uint64_t longueur);

// The larger limit of the distance rules that are switched on, the cap
// included; nothing when neither can hold.
std::optional<std::uint64_t> limite_des_distances(const ReglagesAppariement& reglages,
                                                  std::uint64_t longueur);

}  // namespace pseudonymisation
