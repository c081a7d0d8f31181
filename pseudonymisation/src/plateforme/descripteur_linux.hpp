// Opening a file for reading and reading an open descriptor to its end,
// shared by the Linux file implementations. Internal to the platform layer.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

namespace pseudonymisation {

// What a reader is told of a path that names no ordinary file.
inline constexpr const char* pas_un_fichier_ordinaire =
    "ce n'est pas un fichier ordinaire (tube, périphérique ou socket) : lecture refusée";

// Opens `chemin` for reading, links followed, and keeps it only when it is a
// regular file. A FIFO would make open() or read() wait for a writer forever,
// and a device never ends: the open does not block, and the descriptor's own
// type is checked, whatever link led to it. Answers the descriptor, or -1 with
// the cause (the system's message; a folder keeps the system's "Is a directory").
inline int ouvrir_fichier_ordinaire(const char* chemin, std::string& cause) {
  const int fd = ::open(chemin, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    cause = std::strerror(errno);
    return -1;
  }
  struct stat s {};
  if (::fstat(fd, &s) != 0) {
    cause = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(s.st_mode)) {
    cause = S_ISDIR(s.st_mode) ? std::strerror(EISDIR) : pas_un_fichier_ordinaire;
    ::close(fd);
    return -1;
  }
  // Reads of a regular file never block anyway; the flag goes back to what a reader expects.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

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
