// A 32-byte symmetric key (a folder key or a key derived from a pass phrase).
// Every copy wipes its bytes when it goes away, so a key never outlives its
// use in freed memory. There is deliberately no way to print or compare it in
// variable time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pseudonymisation::correspondance {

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

}  // namespace pseudonymisation::correspondance
