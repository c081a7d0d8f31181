// libsodium must be initialised once before any of its primitives is used.
#pragma once

namespace pseudonymisation::correspondance {

// False when the library cannot start (no usable CPU features or random
// source); callers then refuse with their own message.
bool sodium_pret();

}  // namespace pseudonymisation::correspondance
