/*
 * Secret memory on Linux through libsodium: a guarded region, locked in RAM and, where
 * MADV_DONTDUMP exists, kept out of core dumps. Each step that fails frees the region and returns
 * the system's cause.
 */
#include <sodium.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "coffre/memoire_secrete.hpp"

namespace pseudonymisation::coffre {

namespace {

std::string cause_systeme(std::string_view quoi) { return std::string(quoi) + " : " + std::strerror(errno); }

}  // namespace

tl::expected<std::uint8_t*, std::string> allouer_memoire_secrete(std::size_t taille) {
  // sodium_init may run on every allocation; only a negative result is a failure.
  if (sodium_init() < 0) return tl::unexpected(std::string("bibliothèque de chiffrement indisponible"));
  // sodium_malloc surrounds the region with guard pages and wipes it on free.
  auto* region = static_cast<std::uint8_t*>(sodium_malloc(taille));
  if (region == nullptr) return tl::unexpected(cause_systeme("mémoire protégée indisponible"));
  if (sodium_mlock(region, taille) != 0) {
    auto cause = cause_systeme("verrouillage en mémoire impossible");
    sodium_free(region);
    return tl::unexpected(cause);
  }
#ifdef MADV_DONTDUMP
  // madvise wants whole pages; those holding the region belong to the allocation.
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  // Example with 4096-byte pages: a 32-byte region at 0x1ff0 gives debut 0x1000 and fin 0x3000,
  // two whole pages.
  const auto debut = reinterpret_cast<std::uintptr_t>(region) & ~(page - 1);
  const auto fin = (reinterpret_cast<std::uintptr_t>(region) + taille + page - 1) & ~(page - 1);
  if (::madvise(reinterpret_cast<void*>(debut), fin - debut, MADV_DONTDUMP) != 0) {
    auto cause = cause_systeme("exclusion des vidages mémoire impossible");
    sodium_free(region);
    return tl::unexpected(cause);
  }
#endif
  return region;
}

void liberer_memoire_secrete(std::uint8_t* region) { sodium_free(region); }

}  // namespace pseudonymisation::coffre
