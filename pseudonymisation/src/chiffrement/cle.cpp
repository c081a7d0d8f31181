/*
 * Keeps a key's 32 bytes in a fixed array and wipes them with sodium_memzero on destruction and
 * when the key is moved from. Keys are compared with sodium_memcmp, and libsodium is started once
 * per process.
 */
#include "chiffrement/cle.hpp"

#include <sodium.h>

#include <algorithm>

namespace pseudonymisation {

Cle::Cle(std::span<const std::uint8_t, taille_cle> octets) { std::ranges::copy(octets, octets_.begin()); }

Cle::Cle(const Cle& autre) : octets_(autre.octets_) {}

// A move copies the bytes and then wipes the source, so only one live object keeps them.
Cle::Cle(Cle&& autre) noexcept : octets_(autre.octets_) { autre.effacer(); }

Cle& Cle::operator=(const Cle& autre) {
  octets_ = autre.octets_;
  return *this;
}

Cle& Cle::operator=(Cle&& autre) noexcept {
  if (this != &autre) {
    octets_ = autre.octets_;
    autre.effacer();
  }
  return *this;
}

Cle::~Cle() { effacer(); }

void Cle::effacer() noexcept { sodium_memzero(octets_.data(), octets_.size()); }

bool operator==(const Cle& a, const Cle& b) {
  return sodium_memcmp(a.octets_.data(), b.octets_.data(), taille_cle) == 0;
}

bool sodium_pret() {
  // sodium_init is itself thread-safe and idempotent; the static only saves the call.
  static const bool pret = sodium_init() >= 0;
  return pret;
}

}  // namespace pseudonymisation
