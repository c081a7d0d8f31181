// Time-ordered identifiers of the sending journal: UUID version 7 (RFC 9562),
// 48 bits of Unix time in milliseconds first, then the version, a 12-bit
// counter, the variant and 62 random bits. Their text sorts as they were made.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "plateforme/horloge.hpp"

namespace pseudonymisation {

// Each identifier is strictly greater than every one this generator gave
// before, within one millisecond or when the clock steps back: the counter
// goes on from the last one, and carries into the time when it is full.
// Safe to call from several threads.
class GenerateurUuid7 {
 public:
  explicit GenerateurUuid7(Horloge& horloge) : horloge_(horloge) {}

  // 36 lowercase hexadecimal characters in groups of 8, 4, 4, 4 and 12.
  std::string suivant();

 private:
  std::mutex mutex_;
  Horloge& horloge_;
  bool entame_ = false;
  std::uint64_t millisecondes_ = 0;
  std::uint64_t compteur_ = 0;
};

// The process's one generator, on the system clock.
std::string nouvel_uuid_v7();

}  // namespace pseudonymisation
