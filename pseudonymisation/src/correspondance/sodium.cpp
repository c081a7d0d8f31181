#include "correspondance/sodium.hpp"

#include <sodium.h>

namespace pseudonymisation::correspondance {

bool sodium_pret() {
  // sodium_init is itself thread-safe and idempotent; the static only saves the call.
  static const bool pret = sodium_init() >= 0;
  return pret;
}

}  // namespace pseudonymisation::correspondance
