// A 32-byte symmetric key (a folder key or a key derived from a pass phrase),
// and the start-up of libsodium, which must run once before any of its
// primitives is used.
// Every copy wipes its bytes when it goes away, so a key never outlives its
// use in freed memory. There is deliberately no way to print or compare it in
// variable time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pseudonymisation {

inline constexpr std::size_t taille_cle = 32;

class Cle {
 public:
  Cle() = default;
  explicit Cle(std::span<const std::uint8_t, taille_cle> octets);
  Cle(const Cle& autre);
  Cle(Cle&& autre) noexcept;
  Cle& operator=(const Cle& autre);
  Cle& operator=(Cle&& autre) noexcept;
  ~Cle();

  std::span<const std::uint8_t, taille_cle> octets() const { return octets_; }
  std::span<std::uint8_t, taille_cle> octets() { return octets_; }

  // In constant time.
  friend bool operator==(const Cle& a, const Cle& b);

 private:
  void effacer() noexcept;

  std::array<std::uint8_t, taille_cle> octets_{};
};

// False when the library cannot start (no usable CPU features or random
// source); callers then refuse with their own message.
bool sodium_pret();

}  // namespace pseudonymisation
