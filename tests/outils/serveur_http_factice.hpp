// A fake local assistant on the loopback (IPv4 or IPv6), on a free port that
// the system picks: it records each request byte for byte and answers with
// canned bytes, from a queue of scripted answers or from a function of the
// request, with pauses between pieces, a close in the middle of a body, or a
// connection held open without a word (a stall). Each connection is served on
// its own thread, so parallel callers are answered in parallel.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace outils_test {

// One piece of an answer: a pause, then the bytes.
struct Etape {
  std::string octets;
  std::chrono::milliseconds pause{0};
};

struct ReponseScriptee {
  std::vector<Etape> etapes;
  // After the last piece: close (the usual end), or say nothing more and keep
  // the connection open until the server stops (a stall).
  bool garder_ouverte = false;
};

inline std::string raison_http(int statut) {
  switch (statut) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// A whole answer with its Content-Length.
inline ReponseScriptee reponse_http(int statut, std::string corps,
                                    std::string_view entetes = "Content-Type: application/json\r\n") {
  return {{{"HTTP/1.1 " + std::to_string(statut) + " " + raison_http(statut) + "\r\n" + std::string(entetes) +
                "Content-Length: " + std::to_string(corps.size()) + "\r\n\r\n" + corps,
            {}}}};
}

// The body in the given pieces with chunked transfer coding (as Ollama sends it).
inline ReponseScriptee reponse_par_tranches(int statut, const std::vector<std::string>& tranches) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string octets = "HTTP/1.1 " + std::to_string(statut) + " " + raison_http(statut) +
                       "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
  for (const auto& t : tranches) {
    std::string taille;
    for (std::size_t n = t.size(); n > 0; n /= 16) taille.insert(taille.begin(), hex[n % 16]);
    octets += taille + "\r\n" + t + "\r\n";
  }
  octets += "0\r\n\r\n";
  return {{{octets, {}}}};
}

inline ReponseScriptee reponse_brute(std::string octets) { return {{{std::move(octets), {}}}}; }

// The body of a successful chat completion whose message holds its text in
// the given channels, each a JSON value already written ("\"VERDICT: nom\"")
// or empty to leave the member out: what a thinking model sends, its
// reasoning beside its answer.
inline std::string corps_completion_canaux(std::string_view contenu, std::string_view raisonnement,
                                           std::string_view finish = "\"stop\"") {
  std::string message = R"({"role":"assistant")";
  if (!contenu.empty()) message += ",\"content\":" + std::string(contenu);
  if (!raisonnement.empty()) message += ",\"reasoning_content\":" + std::string(raisonnement);
  return R"({"id":"c1","object":"chat.completion","choices":[{"index":0,"message":)" + message +
         "},\"finish_reason\":" + std::string(finish) + "}]}";
}

// The same with the text in "content" only.
inline std::string corps_completion_json(std::string_view contenu, std::string_view finish = "\"stop\"") {
  return corps_completion_canaux(contenu, "", finish);
}

class ServeurHttpFactice {
 public:
  enum class Famille { V4, V6 };

  explicit ServeurHttpFactice(Famille famille = Famille::V4) : famille_(famille) {
    ecoute_ = ::socket(famille == Famille::V4 ? AF_INET : AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (ecoute_ < 0) throw std::runtime_error("socket du serveur factice");
    const int un = 1;
    ::setsockopt(ecoute_, SOL_SOCKET, SO_REUSEADDR, &un, sizeof un);
    sockaddr_storage adresse{};
    socklen_t longueur;
    if (famille == Famille::V4) {
      auto* v4 = reinterpret_cast<sockaddr_in*>(&adresse);
      v4->sin_family = AF_INET;
      v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      longueur = sizeof(sockaddr_in);
    } else {
      auto* v6 = reinterpret_cast<sockaddr_in6*>(&adresse);
      v6->sin6_family = AF_INET6;
      v6->sin6_addr = in6addr_loopback;
      longueur = sizeof(sockaddr_in6);
    }
    if (::bind(ecoute_, reinterpret_cast<sockaddr*>(&adresse), longueur) != 0 || ::listen(ecoute_, 64) != 0) {
      ::close(ecoute_);
      throw std::runtime_error("bind du serveur factice");
    }
    ::getsockname(ecoute_, reinterpret_cast<sockaddr*>(&adresse), &longueur);
    port_ = ntohs(famille == Famille::V4 ? reinterpret_cast<sockaddr_in*>(&adresse)->sin_port
                                         : reinterpret_cast<sockaddr_in6*>(&adresse)->sin6_port);
    if (::pipe2(arret_, O_CLOEXEC) != 0) throw std::runtime_error("tube du serveur factice");
    accueil_ = std::thread([this] { accueillir(); });
  }

  ServeurHttpFactice(const ServeurHttpFactice&) = delete;
  ServeurHttpFactice& operator=(const ServeurHttpFactice&) = delete;

  ~ServeurHttpFactice() {
    {
      const std::lock_guard verrou(mutex_);
      arrete_ = true;
    }
    cv_.notify_all();
    (void)!::write(arret_[1], "x", 1);
    accueil_.join();
    std::vector<std::thread> fils;
    {
      const std::lock_guard verrou(mutex_);
      fils.swap(connexions_);
    }
    for (auto& f : fils) f.join();
    ::close(ecoute_);
    ::close(arret_[0]);
    ::close(arret_[1]);
  }

  std::uint16_t port() const { return port_; }
  // "http://127.0.0.1:PORT/v1", or "http://[::1]:PORT/v1".
  std::string endpoint(std::string_view base = "/v1") const {
    const std::string hote = famille_ == Famille::V4 ? "127.0.0.1" : "[::1]";
    return "http://" + hote + ":" + std::to_string(port_) + std::string(base);
  }

  // Answers the next connections in this order; with the queue empty, the
  // function given to repondre_avec answers, or the connection is closed.
  void ajouter(ReponseScriptee reponse) {
    const std::lock_guard verrou(mutex_);
    file_.push_back(std::move(reponse));
  }
  void repondre_avec(std::function<ReponseScriptee(const std::string& requete)> repondeur) {
    const std::lock_guard verrou(mutex_);
    repondeur_ = std::move(repondeur);
  }

  // The requests received so far, whole, in the order they were read.
  std::vector<std::string> requetes() const {
    const std::lock_guard verrou(mutex_);
    return requetes_;
  }
  std::string derniere_requete() const {
    const std::lock_guard verrou(mutex_);
    return requetes_.empty() ? std::string() : requetes_.back();
  }

 private:
  void accueillir() {
    for (;;) {
      pollfd attente[2] = {{ecoute_, POLLIN, 0}, {arret_[0], POLLIN, 0}};
      if (::poll(attente, 2, -1) < 0) continue;
      if (attente[1].revents != 0) return;
      const int fd = ::accept4(ecoute_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      const std::lock_guard verrou(mutex_);
      connexions_.emplace_back([this, fd] { servir(fd); });
    }
  }

  // The head, then as many body bytes as its Content-Length says.
  static std::string lire_requete(int fd) {
    timeval delai{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &delai, sizeof delai);
    std::string requete;
    char tampon[65536];
    std::size_t attendu = std::string::npos;
    while (requete.size() < attendu) {
      const ssize_t n = ::recv(fd, tampon, sizeof tampon, 0);
      if (n <= 0) break;
      requete.append(tampon, static_cast<std::size_t>(n));
      const std::size_t fin_tete = requete.find("\r\n\r\n");
      if (fin_tete == std::string::npos) continue;
      std::string tete = requete.substr(0, fin_tete);
      std::transform(tete.begin(), tete.end(), tete.begin(), [](unsigned char c) { return std::tolower(c); });
      const std::size_t cle = tete.find("\r\ncontent-length:");
      attendu = fin_tete + 4 + (cle == std::string::npos ? 0 : std::stoul(tete.substr(cle + 17)));
    }
    return requete;
  }

  void servir(int fd) {
    const std::string requete = lire_requete(fd);
    ReponseScriptee reponse;
    std::function<ReponseScriptee(const std::string&)> repondeur;
    {
      const std::lock_guard verrou(mutex_);
      requetes_.push_back(requete);
      if (!file_.empty()) {
        reponse = std::move(file_.front());
        file_.pop_front();
      } else {
        repondeur = repondeur_;
      }
    }
    if (repondeur) reponse = repondeur(requete);
    for (const auto& etape : reponse.etapes) {
      if (attendre(etape.pause)) break;
      std::string_view reste = etape.octets;
      while (!reste.empty()) {
        const ssize_t n = ::send(fd, reste.data(), reste.size(), MSG_NOSIGNAL);
        if (n <= 0) break;
        reste.remove_prefix(static_cast<std::size_t>(n));
      }
    }
    if (reponse.garder_ouverte) attendre(std::chrono::hours(1));
    ::close(fd);
  }

  // Waits, or less when the server stops; true when it stops.
  bool attendre(std::chrono::milliseconds duree) {
    std::unique_lock verrou(mutex_);
    return cv_.wait_for(verrou, duree, [this] { return arrete_; });
  }

  Famille famille_;
  int ecoute_ = -1;
  int arret_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  std::thread accueil_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool arrete_ = false;
  std::deque<ReponseScriptee> file_;
  std::function<ReponseScriptee(const std::string&)> repondeur_;
  std::vector<std::string> requetes_;
  std::vector<std::thread> connexions_;
};

// A loopback port where nothing listens (taken from the system, then let go):
// connecting there is refused at once.
inline std::uint16_t port_sans_ecoute() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t longueur = sizeof adresse;
  ::bind(fd, reinterpret_cast<sockaddr*>(&adresse), longueur);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&adresse), &longueur);
  ::close(fd);
  return ntohs(adresse.sin_port);
}

}  // namespace outils_test
