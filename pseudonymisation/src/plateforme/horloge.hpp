// The current instant, behind an interface so that tests can fix it.
#pragma once

#include <chrono>

namespace pseudonymisation {

// An instant in UTC to the nanosecond: what the clock answers and what the
// store's and the journal's time stamps are written from.
using Instant = std::chrono::sys_time<std::chrono::nanoseconds>;

class Horloge {
 public:
  virtual ~Horloge() = default;
  virtual Instant maintenant() = 0;
};

// The system's real-time clock.
Horloge& horloge_du_systeme();

}  // namespace pseudonymisation
