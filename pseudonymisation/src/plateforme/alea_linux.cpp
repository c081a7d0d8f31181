/*
 * Fills buffers from getrandom. It loops because one call may return fewer bytes than asked,
 * retries on EINTR and aborts on any other failure. alea_64 packs eight such bytes, first byte
 * highest, into one 64-bit value.
 */
#include <sys/random.h>

#include <cerrno>
#include <cstdlib>

#include "plateforme/alea.hpp"

namespace pseudonymisation {

void remplir_alea(std::span<std::uint8_t> octets) {
  std::size_t fait = 0;
  while (fait < octets.size()) {
    const ssize_t n = ::getrandom(octets.data() + fait, octets.size() - fait, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Without a random source no key can be made safely.
      std::abort();
    }
    fait += static_cast<std::size_t>(n);
  }
}

std::uint64_t alea_64() {
  std::uint8_t octets[8];
  remplir_alea(octets);
  std::uint64_t n = 0;
  for (std::uint8_t o : octets) n = (n << 8) | o;
  return n;
}

}  // namespace pseudonymisation
