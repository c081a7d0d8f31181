/*
 * Implements the platform network layer on Linux sockets. ReseauLinux resolves a host to IPv4 and
 * IPv6 addresses and opens TCP connections. Each connection is handed back as a ConnexionLinux,
 * which owns the descriptor and closes it when destroyed. Addresses move between the portable
 * AdresseIp and the system sockaddr forms through depuis_sockaddr and vers_sockaddr. A socket is
 * opened non-blocking so that connect can be bounded by a time-out through poll, then switched
 * back to blocking, after which poser_delai_lecture bounds each read.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "plateforme/reseau.hpp"

namespace pseudonymisation {

namespace {

// Reads errno, so it must be called right after the failing call, before anything else can
// overwrite it.
ErreurSysteme erreur_errno() { return ErreurSysteme{std::strerror(errno)}; }

// Any family other than AF_INET6 is read as IPv4, copying four address bytes; the port is turned
// from network to host order.
AdresseIp depuis_sockaddr(const sockaddr* s) {
  AdresseIp a;
  if (s->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(s);
    a.famille = AdresseIp::Famille::V6;
    std::memcpy(a.octets.data(), &v6->sin6_addr, 16);
    a.port = ntohs(v6->sin6_port);
    // The scope id is kept so that a link-local address goes back through vers_sockaddr unchanged.
    a.portee = v6->sin6_scope_id;
  } else {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(s);
    std::memcpy(a.octets.data(), &v4->sin_addr, 4);
    a.port = ntohs(v4->sin_port);
  }
  return a;
}

socklen_t vers_sockaddr(const AdresseIp& a, sockaddr_storage& s) {
  // Zeroing the storage leaves padding and sin6_flowinfo at zero; the returned length tells
  // connect which of the two structures was filled.
  s = {};
  if (a.famille == AdresseIp::Famille::V6) {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&s);
    v6->sin6_family = AF_INET6;
    std::memcpy(&v6->sin6_addr, a.octets.data(), 16);
    v6->sin6_port = htons(a.port);
    v6->sin6_scope_id = a.portee;
    return sizeof(sockaddr_in6);
  }
  auto* v4 = reinterpret_cast<sockaddr_in*>(&s);
  v4->sin_family = AF_INET;
  std::memcpy(&v4->sin_addr, a.octets.data(), 4);
  v4->sin_port = htons(a.port);
  return sizeof(sockaddr_in);
}

class ConnexionLinux final : public Connexion {
 public:
  // Takes ownership of fd, which the destructor closes.
  explicit ConnexionLinux(int fd) : fd_(fd) {}
  // Copying is deleted because two copies would close the same descriptor twice.
  ConnexionLinux(const ConnexionLinux&) = delete;
  ConnexionLinux& operator=(const ConnexionLinux&) = delete;
  ~ConnexionLinux() override { ::close(fd_); }

  ResultatSysteme<void> poser_delai_lecture(std::chrono::milliseconds delai) override {
    // A zero timeval turns the receive time-out off entirely, so delays of 0 or less are raised to
    // 1 ms; 2500 ms gives tv_sec 2 and tv_usec 500000.
    const auto ms = std::max<std::chrono::milliseconds::rep>(delai.count(), 1);
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
    if (::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0)
      return tl::unexpected(erreur_errno());
    return {};
  }

  ResultatSysteme<void> ecrire_tout(std::string_view octets) override {
    while (!octets.empty()) {
      // send may write only part of the buffer, so the loop advances past what was written;
      // MSG_NOSIGNAL makes a closed peer an EPIPE error rather than a SIGPIPE.
      const ssize_t n = ::send(fd_, octets.data(), octets.size(), MSG_NOSIGNAL);
      if (n < 0) {
        if (errno == EINTR) continue;
        return tl::unexpected(erreur_errno());
      }
      octets.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
  }

  ResultatSysteme<std::size_t> lire(char* tampon, std::size_t taille) override {
    for (;;) {
      const ssize_t n = ::recv(fd_, tampon, taille, 0);
      // A result of 0 means the peer closed the connection and is returned as a normal size.
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno == EINTR) continue;
      // Once SO_RCVTIMEO is set, a read that times out fails with EAGAIN or EWOULDBLOCK, which is
      // reported as an expired read delay.
      if (errno == EAGAIN || errno == EWOULDBLOCK)
        return tl::unexpected(ErreurSysteme{"délai de lecture dépassé"});
      return tl::unexpected(erreur_errno());
    }
  }

 private:
  int fd_;
};

class ReseauLinux final : public Reseau {
 public:
  ResultatSysteme<std::vector<AdresseIp>> resoudre(const std::string& hote, std::uint16_t port) override {
    addrinfo indications{};
    indications.ai_family = AF_UNSPEC;
    indications.ai_socktype = SOCK_STREAM;
    indications.ai_protocol = IPPROTO_TCP;
    addrinfo* liste = nullptr;
    const std::string service = std::to_string(port);
    const int code = ::getaddrinfo(hote.c_str(), service.c_str(), &indications, &liste);
    if (code != 0) {
      // With EAI_SYSTEM the cause lies in errno; any other code has its own text from
      // gai_strerror.
      return tl::unexpected(ErreurSysteme{code == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(code)});
    }
    std::vector<AdresseIp> adresses;
    // Entries of any other family are skipped, so the vector can be empty even though resolution
    // succeeded.
    for (const addrinfo* i = liste; i != nullptr; i = i->ai_next) {
      if (i->ai_family == AF_INET || i->ai_family == AF_INET6)
        adresses.push_back(depuis_sockaddr(i->ai_addr));
    }
    ::freeaddrinfo(liste);
    return adresses;
  }

  ResultatSysteme<std::unique_ptr<Connexion>> connecter(const AdresseIp& adresse,
                                                        std::chrono::milliseconds delai) override {
    sockaddr_storage s;
    const socklen_t longueur = vers_sockaddr(adresse, s);
    // SOCK_NONBLOCK makes connect return EINPROGRESS at once instead of waiting on the system's
    // own time-out; SOCK_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::socket(s.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return tl::unexpected(erreur_errno());
    // The descriptor is wrapped at once so that every early return below closes it.
    auto connexion = std::make_unique<ConnexionLinux>(fd);
    // An immediate success skips the wait.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&s), longueur) != 0) {
      if (errno != EINPROGRESS) return tl::unexpected(erreur_errno());
      if (auto attendu = attendre_connexion(fd, delai); !attendu) return tl::unexpected(attendu.error());
    }
    // Reads and writes block from here, bounded by the read time-out.
    const int drapeaux = ::fcntl(fd, F_GETFL);
    // Clears only O_NONBLOCK and keeps the other status flags.
    if (drapeaux < 0 || ::fcntl(fd, F_SETFL, drapeaux & ~O_NONBLOCK) != 0)
      return tl::unexpected(erreur_errno());
    return std::unique_ptr<Connexion>(std::move(connexion));
  }

 private:
  // A writable socket marks the end of a non-blocking connect, and SO_ERROR then tells success
  // from failure. The deadline is fixed once, so a restart after EINTR waits only for the time
  // left. The remainder is clamped to 0 to 2^30 ms to fit poll's int argument, and a deadline
  // already passed polls with 0.
  static ResultatSysteme<void> attendre_connexion(int fd, std::chrono::milliseconds delai) {
    using horloge = std::chrono::steady_clock;
    const auto echeance = horloge::now() + delai;
    for (;;) {
      const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(echeance - horloge::now());
      pollfd attente{fd, POLLOUT, 0};
      const int pret =
          ::poll(&attente, 1, static_cast<int>(std::clamp<long long>(reste.count(), 0, 1 << 30)));
      if (pret < 0 && errno == EINTR) continue;
      if (pret < 0) return tl::unexpected(erreur_errno());
      // Nothing became ready before the deadline.
      if (pret == 0) return tl::unexpected(ErreurSysteme{"délai de connexion dépassé"});
      int erreur = 0;
      socklen_t taille = sizeof erreur;
      if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erreur, &taille) != 0)
        return tl::unexpected(erreur_errno());
      // A refused or unreachable connection shows up here, as the socket's pending error.
      if (erreur != 0) return tl::unexpected(ErreurSysteme{std::strerror(erreur)});
      return {};
    }
  }
};

}  // namespace

std::string AdresseIp::texte() const {
  char tampon[INET6_ADDRSTRLEN] = {};
  if (famille == Famille::V6) {
    ::inet_ntop(AF_INET6, octets.data(), tampon, sizeof tampon);
    return fmt::format("[{}]:{}", tampon, port);
  }
  ::inet_ntop(AF_INET, octets.data(), tampon, sizeof tampon);
  return fmt::format("{}:{}", tampon, port);
}

// A function-local static is built on the first call, and every caller shares that one instance.
Reseau& reseau_du_systeme() {
  static ReseauLinux instance;
  return instance;
}

}  // namespace pseudonymisation
