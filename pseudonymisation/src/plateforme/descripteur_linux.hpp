// Reading an open file descriptor to its end, shared by the Linux file
// implementations. Internal to the platform layer.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>

namespace pseudonymisation {

// Appends at most `plafond` bytes read from `fd` to `contenu`; answers 0, or the errno of a failed read.
inline int lire_jusqu_a(int fd, std::string& contenu, std::size_t plafond) {
  char tampon[65536];
  while (contenu.size() < plafond) {
    const std::size_t voulu = std::min(sizeof tampon, plafond - contenu.size());
    const ssize_t n = ::read(fd, tampon, voulu);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    contenu.append(tampon, static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace pseudonymisation
