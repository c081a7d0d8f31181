/*
 * Builds version 7 UUID strings that sort in the order they were made. GenerateurUuid7::suivant
 * reads the clock under the mutex and settles the millisecond and counter pair, which is the state
 * shared between calls. It then leaves the lock, draws eight random bytes and packs time, version,
 * counter, variant and randomness into two 64-bit halves for formatting. nouvel_uuid_v7 shares one
 * function-local generator on the system clock.
 */
#include "envoi/uuid_v7.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>

#include "plateforme/alea.hpp"

namespace pseudonymisation {

namespace {

constexpr std::uint64_t compteur_max = 0xFFF;
constexpr std::uint64_t temps_max = (std::uint64_t{1} << 48) - 1;

std::uint64_t millisecondes_unix(Instant instant) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
  // Times before the epoch become 0, and times past the 48-bit field are held at its maximum, so
  // the shift into haut never loses bits.
  return ms < 0 ? 0 : std::min(static_cast<std::uint64_t>(ms), temps_max);
}

}  // namespace

std::string GenerateurUuid7::suivant() {
  std::uint64_t temps = 0;
  std::uint64_t compteur = 0;
  {
    const std::lock_guard verrou(mutex_);
    const std::uint64_t maintenant = millisecondes_unix(horloge_.maintenant());
    // A repeated or earlier clock reading does not move millisecondes_ back, so identifiers stay
    // increasing when the clock steps back.
    if (!entame_ || maintenant > millisecondes_) {
      millisecondes_ = maintenant;
      compteur_ = 0;
      entame_ = true;
    } else if (++compteur_ > compteur_max) {
      ++millisecondes_;
      compteur_ = 0;
    }
    temps = millisecondes_;
    compteur = compteur_;
  }
  std::array<std::uint8_t, 8> octets{};
  remplir_alea(octets);
  std::uint64_t alea = 0;
  for (const std::uint8_t o : octets) alea = (alea << 8) | o;

  // Bits 63 to 16 hold the time, bits 15 to 12 hold the version nibble 7, and bits 11 to 0 hold
  // the counter.
  const std::uint64_t haut = (temps << 16) | (std::uint64_t{0x7} << 12) | compteur;
  // The top two bits hold the variant 10, and the shift keeps the upper 62 of the 64 random bits.
  const std::uint64_t bas = (std::uint64_t{0b10} << 62) | (alea >> 2);
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", haut >> 32, (haut >> 16) & 0xFFFF, haut & 0xFFFF,
                     bas >> 48, bas & 0xFFFFFFFFFFFF);
}

std::string nouvel_uuid_v7() {
  static GenerateurUuid7 generateur(horloge_du_systeme());
  return generateur.suivant();
}

}  // namespace pseudonymisation
