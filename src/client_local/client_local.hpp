// The application's only client of the local assistant: the language model
// that the user runs on their own machine or network behind an OpenAI-style
// HTTP interface. It speaks HTTP/1.1 by itself over plain TCP, one request per
// connection: a chat completion for the judges, and the list of models for the
// probe of the settings (reglages/sonde.hpp).
//
// An endpoint off the loopback is allowed: the client warns once, through the
// reporter it was given, that real forms travel in clear. The texts sent hold
// real identities and the request may carry the bearer key (LLM_CLE_API):
// neither ever appears in a diagnostic line or an error text, and no error
// text shows the body of a successful answer.
//
// Concurrency: a client is built once, given its reasoning effort, then shared
// read-only by the threads that call completer() at once; each call opens,
// uses and closes its own connection. The only shared state is the warning
// counter (one atomic step per call) and the process-wide set of announced
// endpoints (one mutex).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "client_local/completion.hpp"
#include "modele/rapport.hpp"
#include "plateforme/reseau.hpp"

namespace pseudonymisation::client_local {

struct DelaisClient {
  std::chrono::milliseconds connexion{std::chrono::seconds(10)};
  // A slow model on a modest machine may think for a long time.
  std::chrono::milliseconds lecture_completion{std::chrono::seconds(1800)};
  std::chrono::milliseconds lecture_modeles{std::chrono::seconds(30)};
};

// What a client uses of the platform; tests fake the network or shorten the delays.
struct AccesReseau {
  Reseau* reseau = &reseau_du_systeme();
  DelaisClient delais;
};

struct AdresseResolue {
  AdresseIp adresse;           // the first one the resolver gave
  bool boucle_locale = false;  // every address given is a loopback address
};

class ClientLocal;

// Parses and checks the endpoint ("http://hôte:port/base"), reads the bearer
// key, resolves the host once and announces the endpoint on `rapport` (once
// per host, port and reporter in the process). The failure is a French text.
tl::expected<std::unique_ptr<ClientLocal>, std::string> nouveau_client(
    std::optional<std::string_view> endpoint, std::shared_ptr<RapportAvancement> rapport,
    AccesReseau acces = {});

class ClientLocal {
 public:
  ClientLocal(const ClientLocal&) = delete;
  ClientLocal& operator=(const ClientLocal&) = delete;

  const std::string& hote() const { return hote_; }  // without the brackets of an IPv6 literal
  std::uint16_t port() const { return port_; }
  const std::string& chemin_base() const { return chemin_base_; }  // "/v1", or empty
  bool a_une_cle() const { return cle_api_.has_value(); }
  const std::optional<std::string>& effort_raisonnement() const { return effort_raisonnement_; }
  const AccesReseau& acces() const { return acces_; }

  // Sent as "reasoning_effort"; set before the client is shared.
  void poser_effort(std::optional<std::string> effort) { effort_raisonnement_ = std::move(effort); }
  // Completion calls that sent real forms off the loopback.
  std::uint32_t avertissements_emis() const { return avertissements_.load(); }

 private:
  friend tl::expected<std::unique_ptr<ClientLocal>, std::string> nouveau_client(
      std::optional<std::string_view>, std::shared_ptr<RapportAvancement>, AccesReseau);
  friend std::string ligne_autorisation(const ClientLocal& client);
  friend TextesEnvoyes textes_envoyes(const ClientLocal& client, std::string_view texte);
  friend tl::expected<ReponseModele, std::string> completer(const ClientLocal&, std::string_view,
                                                            std::string_view, std::string_view, std::uint32_t,
                                                            double);
  ClientLocal() = default;

  std::string hote_;
  std::uint16_t port_ = 80;
  std::string chemin_base_;
  std::optional<std::string> cle_api_;
  std::optional<std::string> effort_raisonnement_;
  std::shared_ptr<RapportAvancement> rapport_;
  AccesReseau acces_;
  mutable std::atomic<std::uint32_t> avertissements_{0};
};

// One chat completion: `finalite` names the purpose for which real forms are
// sent, and appears only in the warning off the loopback. Blocks until the
// answer is read or fails.
tl::expected<ReponseModele, std::string> completer(const ClientLocal& client, std::string_view modele,
                                                   std::string_view prompt, std::string_view finalite,
                                                   std::uint32_t max_tokens, double temperature);

// Resolves the host again (every call does): the first address, and whether
// all of them are on the loopback.
tl::expected<AdresseResolue, std::string> resoudre_adresse(const ClientLocal& client);

// One exchange with the server at `adresse`: connects within the client's
// connect time-out, bounds each read by `delai_lecture`, writes `requete` and
// reads the answer (lire_reponse_http). `texte_envoye` is what the request
// carries that no error text may quote.
tl::expected<std::string, std::string> interroger(const ClientLocal& client, const AdresseIp& adresse,
                                                  std::string_view requete, std::string_view texte_envoye,
                                                  std::chrono::milliseconds delai_lecture);

// The requests, byte for byte: the completion and the list of models.
std::string requete_completion(const ClientLocal& client, std::string_view modele, std::string_view prompt,
                               std::uint32_t max_tokens, double temperature);
std::string requete_liste_modeles(const ClientLocal& client);

}  // namespace pseudonymisation::client_local
