/*
 * Computes libsodium's SHA-256 of the given bytes and spells the 32-byte digest in hexadecimal,
 * two digits per byte.
 */
#include "modele/empreinte.hpp"

#include <sodium.h>

namespace pseudonymisation {

std::string empreinte_hex(std::string_view octets) {
  unsigned char condensat[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(condensat, reinterpret_cast<const unsigned char*>(octets.data()), octets.size());
  static constexpr char chiffres[] = "0123456789abcdef";
  std::string sortie;
  sortie.reserve(2 * sizeof condensat);
  for (unsigned char o : condensat) {
    // High nibble first: byte 0xA7 becomes "a7".
    sortie += chiffres[o >> 4];
    sortie += chiffres[o & 0x0F];
  }
  return sortie;
}

}  // namespace pseudonymisation
