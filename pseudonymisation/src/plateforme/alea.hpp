// The system's random source. Never used by a seeded draw: only for keys,
// nonces, salts and the seed of a new table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pseudonymisation {

// Fills the bytes from the system's random source; blocks until it is ready.
// There is no failure to handle: a platform without a random source stops the program.
void remplir_alea(std::span<std::uint8_t> octets);

std::uint64_t alea_64();

}  // namespace pseudonymisation
