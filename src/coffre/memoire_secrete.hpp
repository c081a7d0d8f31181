// Memory for a secret that must never reach the disk: locked in RAM (never
// swapped out) and left out of core dumps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <tl/expected.hpp>

namespace pseudonymisation::coffre {

// The region is zeroed when freed. The error is the cause, in French.
tl::expected<std::uint8_t*, std::string> allouer_memoire_secrete(std::size_t taille);
void liberer_memoire_secrete(std::uint8_t* region);

}  // namespace pseudonymisation::coffre
