#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "plateforme/processus.hpp"

namespace pseudonymisation {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sous_asan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sous_asan = true;
#else
constexpr bool sous_asan = false;
#endif
#else
constexpr bool sous_asan = false;
#endif

// Code of a child whose work threw: never a value `travail` is allowed to give.
constexpr int code_exception = 126;

ErreurSysteme erreur_errno(std::string_view quoi) {
  return ErreurSysteme{std::string(quoi) + " : " + std::strerror(errno)};
}

// Address space in use now, from /proc/self/statm (first field, in pages).
std::uint64_t memoire_virtuelle() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  unsigned long long pages = 0;
  const int lus = std::fscanf(f, "%llu", &pages);
  std::fclose(f);
  if (lus != 1) return 0;
  return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

void limiter(int ressource, std::uint64_t valeur) {
  struct rlimit limite {};
  limite.rlim_cur = static_cast<rlim_t>(valeur);
  limite.rlim_max = static_cast<rlim_t>(valeur);
  ::setrlimit(ressource, &limite);
}

bool ecrire_tout(int fd, std::string_view octets) {
  while (!octets.empty()) {
    const ssize_t n = ::write(fd, octets.data(), octets.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    octets.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

[[noreturn]] void vivre_dans_le_fils(int fd, const std::function<int(const EcrireVersParent&)>& travail,
                                     const LimitesProcessus& limites) {
  // Keep only the standard streams and our end of the tube: a child started at
  // the same time by another thread must not hold this child's tube open (its
  // parent would wait for an end that never comes), nor this one theirs.
  constexpr int fd_tube = 3;
  if (fd != fd_tube) {
    if (::dup2(fd, fd_tube) < 0) ::_exit(code_exception);
    fd = fd_tube;
  }
  ::close_range(fd_tube + 1, ~0U, 0);
  // The sanitizers reserve terabytes of address space up front: a limit on it
  // would only make them fail, so under them the processor limit and the
  // deadline are the guard.
  if (!sous_asan) limiter(RLIMIT_AS, memoire_virtuelle() + limites.memoire);
  // The soft limit sends SIGXCPU; one second later the hard limit kills.
  struct rlimit processeur {};
  processeur.rlim_cur = static_cast<rlim_t>(limites.processeur.count());
  processeur.rlim_max = static_cast<rlim_t>(limites.processeur.count() + 1);
  ::setrlimit(RLIMIT_CPU, &processeur);
  ::signal(SIGXCPU, SIG_DFL);
  ::signal(SIGPIPE, SIG_DFL);
  int code = code_exception;
  try {
    code = travail([fd](std::string_view octets) { return ecrire_tout(fd, octets); });
  } catch (...) {
    code = code_exception;
  }
  // _exit: none of the parent's exit handlers or destructors may run here.
  ::_exit(code);
}

void tuer_et_attendre(pid_t fils) {
  ::kill(fils, SIGKILL);
  while (::waitpid(fils, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

bool limite_de_memoire_appliquee() { return !sous_asan; }

ResultatSysteme<IssueProcessus> executer_dans_un_fils(
    const std::function<int(const EcrireVersParent&)>& travail, const LimitesProcessus& limites) {
  int tube[2];
  if (::pipe2(tube, O_CLOEXEC) != 0) return tl::unexpected(erreur_errno("création du tube"));
  const pid_t fils = ::fork();
  if (fils < 0) {
    auto e = erreur_errno("création du processus fils");
    ::close(tube[0]);
    ::close(tube[1]);
    return tl::unexpected(e);
  }
  if (fils == 0) {
    ::close(tube[0]);
    vivre_dans_le_fils(tube[1], travail, limites);
  }
  ::close(tube[1]);

  using horloge = std::chrono::steady_clock;
  const auto echeance = horloge::now() + limites.delai;
  const auto restant_ms = [&] {
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(echeance - horloge::now());
    return reste.count() < 0 ? 0 : static_cast<int>(std::min<long long>(reste.count(), 1 << 30));
  };

  IssueProcessus issue;
  char tampon[65536];
  for (;;) {
    struct pollfd attente {
      tube[0], POLLIN, 0
    };
    const int pret = ::poll(&attente, 1, restant_ms());
    if (pret < 0 && errno == EINTR) continue;
    if (pret <= 0) {  // deadline reached (or poll failed): the child is not allowed to go on
      ::close(tube[0]);
      tuer_et_attendre(fils);
      issue.fin = FinProcessus::DelaiDepasse;
      issue.sortie.clear();
      return issue;
    }
    const ssize_t n = ::read(tube[0], tampon, sizeof tampon);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the child closed its end: it is ending
    if (issue.sortie.size() + static_cast<std::size_t>(n) > limites.sortie_max) {
      ::close(tube[0]);
      tuer_et_attendre(fils);
      issue.fin = FinProcessus::SortieTropLongue;
      issue.sortie.clear();
      return issue;
    }
    issue.sortie.append(tampon, static_cast<std::size_t>(n));
  }
  ::close(tube[0]);

  // The pipe is closed, yet the child may still hang on its way out.
  int statut = 0;
  for (;;) {
    const pid_t fini = ::waitpid(fils, &statut, WNOHANG);
    if (fini == fils) break;
    if (fini < 0 && errno != EINTR) {
      issue.fin = FinProcessus::Interrompu;
      return issue;
    }
    if (horloge::now() >= echeance) {
      tuer_et_attendre(fils);
      issue.fin = FinProcessus::DelaiDepasse;
      issue.sortie.clear();
      return issue;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (WIFEXITED(statut) && WEXITSTATUS(statut) != code_exception) {
    issue.fin = FinProcessus::Sortie;
    issue.code = WEXITSTATUS(statut);
  } else {
    issue.fin = FinProcessus::Interrompu;
  }
  return issue;
}

}  // namespace pseudonymisation
