/*
 * Hands out one process-wide real clock, created on first use, whose instants are the system clock
 * cast to nanoseconds.
 */
#include "plateforme/horloge.hpp"

namespace pseudonymisation {

namespace {

class HorlogeSysteme final : public Horloge {
 public:
  Instant maintenant() override {
    return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
  }
};

}  // namespace

Horloge& horloge_du_systeme() {
  static HorlogeSysteme instance;
  return instance;
}

}  // namespace pseudonymisation
