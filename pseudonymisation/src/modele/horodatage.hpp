// The one form of the time stamps that the store and the journal write:
// RFC 3339 in UTC, offset "+00:00" (never "Z"), and a fraction of 3, 6 or 9
// digits, the fewest that hold the instant exactly, none when it is whole.
#pragma once

#include <string>

#include "plateforme/horloge.hpp"

namespace pseudonymisation {

// 2025-03-14T09:26:53.120+00:00
std::string horodatage_rfc3339(Instant instant);

}  // namespace pseudonymisation
