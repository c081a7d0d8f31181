// A key of one repeated byte, for tests that need a folder key.
#pragma once

#include <array>
#include <cstdint>

#include "chiffrement/cle.hpp"

namespace outils_test {

inline pseudonymisation::Cle cle_fixe(std::uint8_t octet) {
  std::array<std::uint8_t, pseudonymisation::taille_cle> octets{};
  octets.fill(octet);
  return pseudonymisation::Cle(octets);
}

}  // namespace outils_test
