// The real network, except that the test may make a name resolve to chosen
// addresses and send the connections for a port to another one: a client
// that must talk to 127.0.0.1:1234 reaches a fake assistant on a free port,
// and a name can resolve to a loopback and a non-loopback address at once.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "plateforme/reseau.hpp"

namespace outils_test {

namespace pp = pseudonymisation;

class ReseauRedirige : public pp::Reseau {
 public:
  // The addresses that resoudre(hôte, port) gives instead of the resolver's.
  std::map<std::string, std::vector<pp::AdresseIp>> noms;
  // The names whose resolution fails, with the cause.
  std::map<std::string, std::string> echecs;
  // A connection to any address on the first port goes to the loopback on the second.
  std::map<std::uint16_t, std::uint16_t> ports;

  pp::ResultatSysteme<std::vector<pp::AdresseIp>> resoudre(const std::string& hote,
                                                           std::uint16_t port) override {
    if (const auto e = echecs.find(hote); e != echecs.end())
      return tl::unexpected(pp::ErreurSysteme{e->second});
    if (const auto n = noms.find(hote); n != noms.end()) {
      auto adresses = n->second;
      for (auto& a : adresses) a.port = port;
      return adresses;
    }
    return pp::reseau_du_systeme().resoudre(hote, port);
  }

  pp::ResultatSysteme<std::unique_ptr<pp::Connexion>> connecter(const pp::AdresseIp& adresse,
                                                                std::chrono::milliseconds delai) override {
    {
      const std::lock_guard verrou(mutex_);
      connexions_.push_back(adresse);
    }
    pp::AdresseIp cible = adresse;
    if (const auto p = ports.find(adresse.port); p != ports.end()) {
      cible = adresse.famille == pp::AdresseIp::Famille::V6 ? pp::AdresseIp::v6_boucle(p->second)
                                                            : pp::AdresseIp::v4(127, 0, 0, 1, p->second);
    }
    return pp::reseau_du_systeme().connecter(cible, delai);
  }

  // The addresses asked for, before any redirection.
  std::vector<pp::AdresseIp> connexions() const {
    const std::lock_guard verrou(mutex_);
    return connexions_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<pp::AdresseIp> connexions_;
};

}  // namespace outils_test
