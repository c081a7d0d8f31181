/*
 * Reads a source file within a size ceiling. The file is opened as an ordinary file, room is
 * reserved from the size stat reports, and at most one byte past the ceiling is read so the caller
 * can tell that a file is too large.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "plateforme/descripteur_linux.hpp"
#include "plateforme/source.hpp"

namespace pseudonymisation {

std::optional<std::uint64_t> taille_du_fichier(const std::filesystem::path& chemin) {
  struct stat s {};
  // Fails on a stat error and on anything that is not a regular file, such as a directory or a
  // pipe, whose size would mean nothing.
  if (::stat(chemin.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(s.st_size);
}

ResultatSysteme<std::string> lire_source_bornee(const std::filesystem::path& chemin, std::size_t plafond) {
  std::string cause;
  const int fd = ouvrir_fichier_ordinaire(chemin.c_str(), cause);
  if (fd < 0) return tl::unexpected(ErreurSysteme{std::move(cause)});
  std::string contenu;
  // The size only sizes the reservation, capped at the ceiling; the read itself is bounded by
  // plafond + 1 whatever the file holds by then.
  if (const auto taille = taille_du_fichier(chemin))
    contenu.reserve(std::min<std::uint64_t>(*taille, plafond) + 1);
  // One byte past the ceiling tells the caller the file is too large.
  const int erreur = lire_jusqu_a(fd, contenu, plafond + 1);
  ::close(fd);
  if (erreur != 0) return tl::unexpected(ErreurSysteme{std::strerror(erreur)});
  return contenu;
}

}  // namespace pseudonymisation
