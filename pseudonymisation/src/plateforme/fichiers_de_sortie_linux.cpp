/*
 * Linux file system for the output guard, on POSIX calls, each failure reduced to strerror of
 * errno. ecrire_sauf opens without following a final link and without truncating. It compares the
 * opened file's device and inode with the protected identities and only then empties it and
 * writes. A protected file reached by any name is therefore left untouched.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "plateforme/fichiers_de_sortie.hpp"

namespace pseudonymisation {

namespace {

tl::unexpected<ErreurSysteme> echec_errno(int code) {
  return tl::unexpected(ErreurSysteme{std::strerror(code)});
}

IdentiteFichier identite_de(const struct stat& s) {
  return {static_cast<std::uint64_t>(s.st_dev), static_cast<std::uint64_t>(s.st_ino)};
}

class FichiersDeSortieLinux final : public FichiersDeSortie {
 public:
  ResultatSysteme<std::filesystem::path> repertoire_courant() override {
    // getcwd with a null buffer and size 0 allocates a buffer of the needed size. unique_ptr
    // releases it with free on every path.
    std::unique_ptr<char, decltype(&std::free)> chemin(::getcwd(nullptr, 0), &std::free);
    if (chemin == nullptr) return echec_errno(errno);
    return std::filesystem::path(chemin.get());
  }

  ResultatSysteme<std::filesystem::path> chemin_canonique(const std::filesystem::path& chemin) override {
    std::unique_ptr<char, decltype(&std::free)> resolu(::realpath(chemin.c_str(), nullptr), &std::free);
    if (resolu == nullptr) return echec_errno(errno);
    return std::filesystem::path(resolu.get());
  }

  ResultatSysteme<std::optional<IdentiteFichier>> identite(const std::filesystem::path& chemin) override {
    struct stat s {};
    if (::stat(chemin.c_str(), &s) == 0) return identite_de(s);
    // ENOENT, or ENOTDIR when a component is not a folder, means nothing stands there. That is
    // answered as an empty optional, not as a failure.
    if (errno == ENOENT || errno == ENOTDIR) return std::optional<IdentiteFichier>();
    return echec_errno(errno);
  }

  ResultatSysteme<bool> ecrire_sauf(const std::filesystem::path& chemin, std::string_view octets,
                                    std::span<const IdentiteFichier> intouchables) override {
    // No O_TRUNC: the file is emptied only once it is known not to be a protected one.
    const int fd = ::open(chemin.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return echec_errno(errno);
    struct stat s {};
    // fstat on the descriptor identifies the file actually opened. The comparison holds even if
    // the path was changed between an earlier check and this open.
    if (::fstat(fd, &s) != 0) return fermer_sur_echec(fd, errno);
    if (std::find(intouchables.begin(), intouchables.end(), identite_de(s)) != intouchables.end()) {
      ::close(fd);
      return false;
    }
    if (::ftruncate(fd, 0) != 0) return fermer_sur_echec(fd, errno);
    std::size_t ecrits = 0;
    while (ecrits < octets.size()) {
      const ssize_t n = ::write(fd, octets.data() + ecrits, octets.size() - ecrits);
      if (n < 0) {
        if (errno == EINTR) continue;
        return fermer_sur_echec(fd, errno);
      }
      ecrits += static_cast<std::size_t>(n);
    }
    // close can report a deferred write error, so its failure fails the whole write.
    if (::close(fd) != 0) return echec_errno(errno);
    return true;
  }

 private:
  static tl::unexpected<ErreurSysteme> fermer_sur_echec(int fd, int code) {
    ::close(fd);
    return echec_errno(code);
  }
};

}  // namespace

FichiersDeSortie& fichiers_de_sortie_du_systeme() {
  static FichiersDeSortieLinux instance;
  return instance;
}

}  // namespace pseudonymisation
