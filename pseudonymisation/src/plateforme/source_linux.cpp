#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "plateforme/source.hpp"

namespace pseudonymisation::plateforme {

std::optional<std::uint64_t> taille_du_fichier(const std::filesystem::path& chemin) {
  struct stat s {};
  if (::stat(chemin.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(s.st_size);
}

ResultatSysteme<std::string> lire_source_bornee(const std::filesystem::path& chemin, std::size_t plafond) {
  const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return tl::unexpected(ErreurSysteme{std::strerror(errno)});
  std::string contenu;
  if (const auto taille = taille_du_fichier(chemin))
    contenu.reserve(std::min<std::uint64_t>(*taille, plafond) + 1);
  char tampon[65536];
  while (contenu.size() <= plafond) {
    const std::size_t voulu = std::min(sizeof tampon, plafond + 1 - contenu.size());
    const ssize_t n = ::read(fd, tampon, voulu);
    if (n < 0) {
      if (errno == EINTR) continue;
      ErreurSysteme e{std::strerror(errno)};
      ::close(fd);
      return tl::unexpected(e);
    }
    if (n == 0) break;
    contenu.append(tampon, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return contenu;
}

}  // namespace pseudonymisation::plateforme
