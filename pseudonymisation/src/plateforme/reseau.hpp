// TCP as the client of the local assistant uses it: name resolution, one
// connection with a connect time-out, whole writes and reads with a read
// time-out. One implementation per platform (reseau_linux.cpp); tests
// substitute a fake to redirect a fixed address to a test server or to make a
// name resolve to several addresses.
//
// Contract: every operation reports a failure as ErreurSysteme (the cause as
// the system words it; a read that times out says "délai de lecture dépassé")
// and never throws. Reseau is safe to call from several threads at once; one
// Connexion is used by one thread at a time and closed by its destructor.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plateforme/fichiers.hpp"

namespace pseudonymisation {

struct AdresseIp {
  enum class Famille : std::uint8_t { V4, V6 };
  Famille famille = Famille::V4;
  // Network order; an IPv4 address uses the first four bytes.
  std::array<std::uint8_t, 16> octets{};
  std::uint16_t port = 0;
  std::uint32_t portee = 0;  // IPv6 scope (interface) identifier

  static AdresseIp v4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, std::uint16_t port);
  static AdresseIp v6_boucle(std::uint16_t port);  // ::1

  // "127.0.0.1:1234", "[::1]:11434"
  std::string texte() const;
  friend bool operator==(const AdresseIp&, const AdresseIp&) = default;
};

class Connexion {
 public:
  virtual ~Connexion() = default;

  // Every later read waits at most `delai` for bytes.
  virtual ResultatSysteme<void> poser_delai_lecture(std::chrono::milliseconds delai) = 0;
  // Writes every byte (a peer that has gone is an error, never a signal).
  virtual ResultatSysteme<void> ecrire_tout(std::string_view octets) = 0;
  // Reads what has arrived, at most `taille` bytes; 0 once the peer has closed.
  virtual ResultatSysteme<std::size_t> lire(char* tampon, std::size_t taille) = 0;
};

class Reseau {
 public:
  virtual ~Reseau() = default;

  // The addresses of `hote` (a name or a literal address, IPv6 without
  // brackets) for `port`, in the resolver's order; possibly none.
  virtual ResultatSysteme<std::vector<AdresseIp>> resoudre(const std::string& hote, std::uint16_t port) = 0;
  // A connection to `adresse`, given up after `delai`.
  virtual ResultatSysteme<std::unique_ptr<Connexion>> connecter(const AdresseIp& adresse,
                                                                std::chrono::milliseconds delai) = 0;
};

// The process's real network.
Reseau& reseau_du_systeme();

}  // namespace pseudonymisation
