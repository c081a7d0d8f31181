/*
 * Splits the instant into its day and its time of day, then prints date, time and the fraction.
 */
#include "modele/horodatage.hpp"

#include <fmt/format.h>

namespace pseudonymisation {

std::string horodatage_rfc3339(Instant instant) {
  using namespace std::chrono;
  // floor, unlike a cast, rounds toward the earlier day, keeping the time of day non-negative for
  // instants before the epoch.
  const auto jour = floor<days>(instant);
  const year_month_day date{jour};
  const hh_mm_ss heure{floor<nanoseconds>(instant - jour)};
  const auto nanos = static_cast<std::uint64_t>(heure.subseconds().count());
  std::string fraction;
  // 120000000 ns gives ".120", 120500000 gives ".120500", 0 gives none.
  if (nanos % 1'000'000 == 0) {
    if (nanos != 0) fraction = fmt::format(".{:03}", nanos / 1'000'000);
  } else if (nanos % 1'000 == 0) {
    fraction = fmt::format(".{:06}", nanos / 1'000);
  } else {
    fraction = fmt::format(".{:09}", nanos);
  }
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}{}+00:00", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                     heure.hours().count(), heure.minutes().count(), heure.seconds().count(), fraction);
}

}  // namespace pseudonymisation
