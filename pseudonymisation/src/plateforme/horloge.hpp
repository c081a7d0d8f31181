// The current instant, behind an interface so that tests can fix it.
#pragma once

#include "modele/horodatage.hpp"

namespace pseudonymisation::plateforme {

class Horloge {
 public:
  virtual ~Horloge() = default;
  virtual Instant maintenant() = 0;
};

// The system's real-time clock.
Horloge& horloge_du_systeme();

}  // namespace pseudonymisation::plateforme
