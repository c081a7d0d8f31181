/*
 * Linux Fichiers on POSIX calls, each failure worded as the operation, the path and
 * strerror(errno). ecrire_durable, renommer and synchroniser_dossier are the steps of a durable
 * replacement: write and fsync a fresh file, rename it over the target, then fsync the folder so
 * the rename survives a power cut. existe and presence use lstat, so a link is described as
 * itself.
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "plateforme/descripteur_linux.hpp"
#include "plateforme/fichiers.hpp"

namespace pseudonymisation {

namespace {

// Reads errno when called, so it must run before anything that may change errno. Callers that
// close first save errno and put it back.
ErreurSysteme erreur_errno(std::string_view quoi, const std::filesystem::path& chemin) {
  return ErreurSysteme{std::string(quoi) + " " + chemin.string() + " : " + std::strerror(errno)};
}

class FichiersLinux final : public Fichiers {
 public:
  ResultatSysteme<std::string> lire(const std::filesystem::path& chemin) override {
    std::string cause;
    const int fd = ouvrir_fichier_ordinaire(chemin.c_str(), cause);
    if (fd < 0) return tl::unexpected(ErreurSysteme{"ouverture de " + chemin.string() + " : " + cause});
    std::string contenu;
    // Using max_size() as the ceiling means reading until end of file.
    const int erreur = lire_jusqu_a(fd, contenu, contenu.max_size());
    ::close(fd);
    if (erreur != 0) {
      // Restored from the read's result, since the close above may have changed errno.
      errno = erreur;
      return tl::unexpected(erreur_errno("lecture de", chemin));
    }
    return contenu;
  }

  bool existe(const std::filesystem::path& chemin) override {
    struct stat s {};
    return ::lstat(chemin.c_str(), &s) == 0;
  }

  ResultatSysteme<bool> presence(const std::filesystem::path& chemin) override {
    struct stat s {};
    if (::lstat(chemin.c_str(), &s) == 0) return true;
    if (errno == ENOENT || errno == ENOTDIR) return false;
    return tl::unexpected(erreur_errno("description de", chemin));
  }

  ResultatSysteme<void> ecrire_durable(const std::filesystem::path& chemin,
                                       std::string_view octets) override {
    // A stale temporary file (or a link planted in its place) is removed, never followed.
    if (::unlink(chemin.c_str()) != 0 && errno != ENOENT)
      return tl::unexpected(erreur_errno("suppression de", chemin));
    // With O_EXCL and O_NOFOLLOW, anything that reappears at the path after the unlink makes open
    // fail instead of being written through. Mode 0600 keeps the file owner-only.
    const int fd = ::open(chemin.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return tl::unexpected(erreur_errno("création de", chemin));
    std::size_t ecrits = 0;
    while (ecrits < octets.size()) {
      const ssize_t n = ::write(fd, octets.data() + ecrits, octets.size() - ecrits);
      if (n < 0) {
        if (errno == EINTR) continue;
        auto e = erreur_errno("écriture de", chemin);
        ::close(fd);
        return tl::unexpected(e);
      }
      ecrits += static_cast<std::size_t>(n);
    }
    // fsync before close: the bytes must be on disk before a rename makes this file the target.
    if (::fsync(fd) != 0) {
      auto e = erreur_errno("synchronisation de", chemin);
      ::close(fd);
      return tl::unexpected(e);
    }
    if (::close(fd) != 0) return tl::unexpected(erreur_errno("fermeture de", chemin));
    return {};
  }

  ResultatSysteme<void> renommer(const std::filesystem::path& de,
                                 const std::filesystem::path& vers) override {
    if (::rename(de.c_str(), vers.c_str()) != 0) return tl::unexpected(erreur_errno("renommage vers", vers));
    return {};
  }

  ResultatSysteme<bool> renommer_sans_remplacer(const std::filesystem::path& de,
                                                const std::filesystem::path& vers) override {
    // RENAME_NOREPLACE makes the check and the move one kernel step. EEXIST means the target is
    // taken and de stays where it was.
    if (::renameat2(AT_FDCWD, de.c_str(), AT_FDCWD, vers.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) return tl::unexpected(erreur_errno("renommage vers", vers));
    // A file system without the flag: a hard link cannot replace either.
    if (::link(de.c_str(), vers.c_str()) != 0) {
      if (errno == EEXIST) return false;
      return tl::unexpected(erreur_errno("renommage vers", vers));
    }
    (void)::unlink(de.c_str());
    return true;
  }

  ResultatSysteme<void> creer_dossiers(const std::filesystem::path& dossier) override {
    std::filesystem::path chemin;
    for (const std::filesystem::path& partie : dossier) {
      chemin /= partie;
      // Made 0700 from the start: never open to others, not even for a moment.
      if (::mkdir(chemin.c_str(), 0700) == 0 || errno == EEXIST) continue;
      return tl::unexpected(erreur_errno("création de", chemin));
    }
    struct stat s {};
    if (::stat(dossier.c_str(), &s) != 0) return tl::unexpected(erreur_errno("création de", dossier));
    if (!S_ISDIR(s.st_mode)) {
      // Set by hand so the message reads like the system's own for a path that is not a folder.
      errno = ENOTDIR;
      return tl::unexpected(erreur_errno("création de", dossier));
    }
    return {};
  }

  ResultatSysteme<void> supprimer(const std::filesystem::path& chemin) override {
    // Removing an absent file succeeds, so a cleanup may be repeated.
    if (::unlink(chemin.c_str()) != 0 && errno != ENOENT) {
      return tl::unexpected(erreur_errno("suppression de", chemin));
    }
    return {};
  }

  ResultatSysteme<void> synchroniser_dossier(const std::filesystem::path& dossier) override {
    const int fd = ::open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return tl::unexpected(erreur_errno("ouverture du dossier", dossier));
    const int r = ::fsync(fd);
    const int e = errno;
    ::close(fd);
    if (r != 0) {
      errno = e;
      return tl::unexpected(erreur_errno("synchronisation du dossier", dossier));
    }
    return {};
  }
};

}  // namespace

Fichiers& fichiers_du_systeme() {
  static FichiersLinux instance;
  return instance;
}

}  // namespace pseudonymisation
