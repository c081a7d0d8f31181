#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "plateforme/programmes.hpp"

extern char** environ;

namespace pseudonymisation {

namespace {

ErreurSysteme erreur_errno(std::string_view quoi, int code) {
  return ErreurSysteme{std::string(quoi) + " : " + std::strerror(code)};
}

// Everything the child needs, built before fork: after it, only calls that
// are safe in the child of a threaded process are made.
struct Invocation {
  std::string programme;
  std::vector<std::string> textes;
  std::vector<char*> argv;

  Invocation(const std::filesystem::path& chemin, const std::vector<std::string>& arguments)
      : programme(chemin.string()) {
    textes.reserve(arguments.size() + 1);
    textes.push_back(programme);
    textes.insert(textes.end(), arguments.begin(), arguments.end());
    for (auto& t : textes) argv.push_back(t.data());
    argv.push_back(nullptr);
  }
};

// In the child: its own session when detached, a clean signal state, none of
// our descriptors past the standard streams, then the program. An exec
// failure is written to `tube` for the parent to report.
[[noreturn]] void executer_dans_le_fils(const Invocation& invocation, int tube, bool detache) {
  if (detache) ::setsid();
  sigset_t aucun;
  sigemptyset(&aucun);
  ::sigprocmask(SIG_SETMASK, &aucun, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
  ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  ::execve(invocation.programme.c_str(), invocation.argv.data(), environ);
  const int code = errno;
  (void)!::write(tube, &code, sizeof code);
  ::_exit(127);
}

// Reads the exec failure the child may have written: 0 once the program runs.
int erreur_de_demarrage(int tube) {
  int code = 0;
  for (;;) {
    const ssize_t n = ::read(tube, &code, sizeof code);
    if (n < 0 && errno == EINTR) continue;
    ::close(tube);
    return n == static_cast<ssize_t>(sizeof code) ? code : 0;
  }
}

void attendre_fils(pid_t fils) {
  while (::waitpid(fils, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// Starts the program and answers the child to wait for: the program itself,
// or, detached, an intermediate child that exits at once so that the program
// is adopted by the system and never left as a zombie of this process.
ResultatSysteme<pid_t> demarrer(const std::filesystem::path& programme,
                                const std::vector<std::string>& arguments, bool detache) {
  if (!programme.is_absolute()) {
    return tl::unexpected(ErreurSysteme{"programme " + programme.string() + " : chemin non absolu"});
  }
  const Invocation invocation(programme, arguments);
  int tube[2];
  if (::pipe2(tube, O_CLOEXEC) != 0) return tl::unexpected(erreur_errno("création du tube", errno));
  const pid_t fils = ::fork();
  if (fils < 0) {
    const int code = errno;
    ::close(tube[0]);
    ::close(tube[1]);
    return tl::unexpected(erreur_errno("création du processus", code));
  }
  if (fils == 0) {
    ::close(tube[0]);
    if (detache) {
      const pid_t petit_fils = ::_Fork();  // the plain fork is not safe in the child of a threaded process
      if (petit_fils < 0) {
        const int code = errno;
        (void)!::write(tube[1], &code, sizeof code);
        ::_exit(1);
      }
      if (petit_fils > 0) ::_exit(0);
    }
    executer_dans_le_fils(invocation, tube[1], detache);
  }
  ::close(tube[1]);
  if (const int code = erreur_de_demarrage(tube[0]); code != 0) {
    attendre_fils(fils);
    return tl::unexpected(erreur_errno(programme.string(), code));
  }
  return fils;
}

class ProgrammesLinux final : public Programmes {
 public:
  ResultatSysteme<void> lancer(const std::filesystem::path& programme,
                               const std::vector<std::string>& arguments) override {
    auto intermediaire = demarrer(programme, arguments, true);
    if (!intermediaire) return tl::unexpected(intermediaire.error());
    attendre_fils(*intermediaire);
    return {};
  }

  ResultatSysteme<int> executer(const std::filesystem::path& programme,
                                const std::vector<std::string>& arguments,
                                std::chrono::milliseconds delai) override {
    auto fils = demarrer(programme, arguments, false);
    if (!fils) return tl::unexpected(fils.error());
    using horloge = std::chrono::steady_clock;
    const auto echeance = horloge::now() + delai;
    for (;;) {
      int statut = 0;
      const pid_t fini = ::waitpid(*fils, &statut, WNOHANG);
      if (fini == *fils) {
        if (WIFEXITED(statut)) return WEXITSTATUS(statut);
        return tl::unexpected(ErreurSysteme{programme.string() + " : arrêté par le signal " +
                                            std::to_string(WTERMSIG(statut))});
      }
      if (fini < 0 && errno != EINTR) {
        return tl::unexpected(erreur_errno("attente de " + programme.string(), errno));
      }
      if (horloge::now() >= echeance) {
        ::kill(*fils, SIGKILL);
        attendre_fils(*fils);
        return tl::unexpected(
            ErreurSysteme{programme.string() + " : toujours en cours au bout du délai, arrêté"});
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  ResultatSysteme<std::filesystem::path> programme_voisin(std::string_view nom) override {
    std::error_code erreur;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", erreur);
    if (erreur) return tl::unexpected(ErreurSysteme{"chemin de l'exécutable : " + erreur.message()});
    return executable.parent_path() / std::string(nom);
  }
};

}  // namespace

Programmes& programmes_du_systeme() {
  static ProgrammesLinux instance;
  return instance;
}

}  // namespace pseudonymisation
