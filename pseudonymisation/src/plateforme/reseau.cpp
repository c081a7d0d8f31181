/*
 * Builds AdresseIp values: an IPv4 address from four bytes, and the IPv6 loopback.
 */
#include "plateforme/reseau.hpp"

namespace pseudonymisation {

// Other fields keep their defaults: family V4, the last twelve bytes and portee zero.
AdresseIp AdresseIp::v4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, std::uint16_t port) {
  AdresseIp adresse;
  adresse.octets[0] = a;
  adresse.octets[1] = b;
  adresse.octets[2] = c;
  adresse.octets[3] = d;
  adresse.port = port;
  return adresse;
}

AdresseIp AdresseIp::v6_boucle(std::uint16_t port) {
  AdresseIp adresse;
  adresse.famille = Famille::V6;
  // ::1 is fifteen zero bytes followed by 1.
  adresse.octets[15] = 1;
  adresse.port = port;
  return adresse;
}

}  // namespace pseudonymisation
