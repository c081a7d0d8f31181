/*
 * Turns a declared endpoint into a ClientLocal and carries out one chat completion against it.
 * nouveau_client checks the text, splits it with lire_autorite, resolves the host once and records
 * the endpoint in a process-wide registry guarded by mutex_annonces. completer then resolves the
 * host again on each call, warns on the first call that leaves the loopback, builds the request
 * bytes and hands them to interroger, whose answer lire_completion reads. The prompt and the
 * bearer key travel beside each request as TextesEnvoyes, so the error readers can keep them out
 * of error texts.
 */
#include "client_local/client_local.hpp"

#include <cstdlib>
#include <mutex>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "unicode/ascii.hpp"
#include "unicode/citation.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation::client_local {

namespace {

// The port stays 80 when the endpoint names none.
struct Autorite {
  std::string hote;
  std::uint16_t port = 80;
  std::string chemin_base;
};

// Text that entier_decimal_32 cannot read, or a number above 65535 such as "70000", refuses the
// whole endpoint.
tl::expected<std::uint16_t, std::string> lire_port(std::string_view texte, std::string_view endpoint_cite) {
  const auto port = entier_decimal_32(texte);
  if (!port || *port > 65535) return tl::unexpected(fmt::format("port illisible dans {}", endpoint_cite));
  return static_cast<std::uint16_t>(*port);
}

// What follows "http://": the authority up to the first "/", then the base path.
tl::expected<Autorite, std::string> lire_autorite(std::string_view reste, std::string_view endpoint_cite) {
  while (!reste.empty() && reste.back() == '/') reste.remove_suffix(1);
  // Trailing slashes are dropped first, so "h:8080/v1/" gives host "h", port 8080 and base path
  // "/v1", and "h/" gives an empty base path; the base path keeps its leading slash because the
  // requests append "/chat/completions" or "/models" to it.
  Autorite autorite;
  std::string_view partie = reste;
  if (const std::size_t barre = reste.find('/'); barre != std::string_view::npos) {
    partie = reste.substr(0, barre);
    autorite.chemin_base = std::string(reste.substr(barre));
  }
  std::optional<std::string_view> port;
  // A bracketed IPv6 literal: "[::1]:11434" gives host "::1" without brackets and port 11434; an
  // opening bracket with no closing one is refused.
  if (!partie.empty() && partie.front() == '[') {
    const std::size_t fermant = partie.find(']');
    if (fermant == std::string_view::npos) {
      return tl::unexpected(fmt::format("adresse IPv6 mal formée dans {}", endpoint_cite));
    }
    autorite.hote = std::string(partie.substr(1, fermant - 1));
    // Anything after "]" but a colon is ignored, and the port stays 80.
    if (fermant + 1 < partie.size() && partie[fermant + 1] == ':') port = partie.substr(fermant + 2);
  } else if (const std::size_t deux_points = partie.rfind(':'); deux_points != std::string_view::npos) {
    // The last colon separates the port, so "h:1234" gives host "h" and port text "1234".
    autorite.hote = std::string(partie.substr(0, deux_points));
    port = partie.substr(deux_points + 1);
  } else {
    autorite.hote = std::string(partie);
  }
  if (port) {
    auto lu = lire_port(*port, endpoint_cite);
    if (!lu) return tl::unexpected(lu.error());
    autorite.port = *lu;
  }
  return autorite;
}

// Loopback means any 127.x.x.x address for IPv4, and for IPv6 only ::1, that is fifteen zero bytes
// then 1.
bool est_boucle_locale(const AdresseIp& a) {
  if (a.famille == AdresseIp::Famille::V4) return a.octets[0] == 127;
  for (std::size_t i = 0; i < 15; ++i) {
    if (a.octets[i] != 0) return false;
  }
  return a.octets[15] == 1;
}

// The endpoints already announced, for the life of the process, each with
// the reporter that received the line. A reporter is told apart by its
// instance: weak references keep a dead one's identity from being reused.
struct Annonce {
  std::string hote;
  std::uint16_t port;
  std::weak_ptr<RapportAvancement> rapport;
};

// Held by nouveau_client through the check and the recording, so two clients built at once cannot
// both find the same endpoint new.
std::mutex mutex_annonces;
std::vector<Annonce>& endpoints_annonces() {
  static std::vector<Annonce> annonces;
  return annonces;
}

// Compares ownership, not addresses: the two are the same reporter only when they share one
// control block.
bool meme_rapport(const std::weak_ptr<RapportAvancement>& a, const std::shared_ptr<RapportAvancement>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

// Under the lock: whether (hôte, port, rapport) is new, recorded if so.
bool annoncer_une_fois(const std::string& hote, std::uint16_t port,
                       const std::shared_ptr<RapportAvancement>& rapport) {
  auto& annonces = endpoints_annonces();
  // Entries whose reporter is gone are dropped before the search, so the registry holds live
  // reporters only.
  std::erase_if(annonces, [](const Annonce& a) { return a.rapport.expired(); });
  for (const auto& a : annonces) {
    if (a.hote == hote && a.port == port && meme_rapport(a.rapport, rapport)) return false;
  }
  annonces.push_back({hote, port, rapport});
  return true;
}

// The key is kept as written, untrimmed, but only when it is valid UTF-8 and not blank; otherwise
// no Authorization line is sent.
std::optional<std::string> cle_de_l_environnement() {
  const char* valeur = std::getenv("LLM_CLE_API");
  if (valeur == nullptr) return std::nullopt;
  const std::string_view cle(valeur);
  if (!est_utf8_valide(cle) || rogner(cle).empty()) return std::nullopt;
  return std::string(cle);
}

}  // namespace

tl::expected<std::unique_ptr<ClientLocal>, std::string> nouveau_client(
    std::optional<std::string_view> endpoint, std::shared_ptr<RapportAvancement> rapport, AccesReseau acces) {
  if (!endpoint || rogner(*endpoint).empty()) {
    return tl::unexpected(
        std::string("REFUS (fail-closed, ADR-037) : aucun endpoint LLM déclaré. Déclare-le explicitement "
                    "(config/variable "
                    "d'environnement) avant tout envoi de texte réel — pas de destination par défaut."));
  }
  const std::string_view declare = rogner(*endpoint);
  const std::string cite = citer(declare);
  constexpr std::string_view schema = "http://";
  if (declare.substr(0, schema.size()) != schema) {
    return tl::unexpected(
        fmt::format("REFUS : ce client est raw TCP sans TLS — seul le schéma http:// est accepté (reçu {}). "
                    "Un endpoint https:// "
                    "direct exige une pile TLS (chantier séparé, ADR-037 §4) ; pour un serveur souverain "
                    "distant, passe par un "
                    "tunnel SSH (entrée locale http).",
                    cite));
  }
  // Host and base path go into the request as they are written: a line break
  // would add header lines of its own.
  if (contient_controle_ascii(declare)) {
    return tl::unexpected(fmt::format(
        "REFUS : l'endpoint {} contient un caractère de contrôle (retour à la ligne, tabulation…) : il "
        "ajouterait ses propres lignes à la requête.",
        cite));
  }
  auto autorite = lire_autorite(declare.substr(schema.size()), cite);
  if (!autorite) return tl::unexpected(autorite.error());

  // This resolution only proves the host resolves; its addresses are not kept, since
  // resoudre_adresse resolves again before every completion.
  auto adresses = acces.reseau->resoudre(autorite->hote, autorite->port);
  if (!adresses) {
    return tl::unexpected(
        fmt::format("hôte {} irrésoluble : {}", citer(autorite->hote), adresses.error().cause));
  }
  if (adresses->empty()) {
    return tl::unexpected(fmt::format("hôte {} ne résout vers aucune adresse", citer(autorite->hote)));
  }

  std::unique_ptr<ClientLocal> client(new ClientLocal());
  client->hote_ = std::move(autorite->hote);
  client->port_ = autorite->port;
  client->chemin_base_ = std::move(autorite->chemin_base);
  client->rapport_ = std::move(rapport);
  client->acces_ = acces;
  const std::lock_guard verrou(mutex_annonces);
  client->cle_api_ = cle_de_l_environnement();
  // A client built without reporter neither announces nor records its endpoint; the line says
  // whether a key is present, never the key.
  if (client->rapport_ && annoncer_une_fois(client->hote_, client->port_, client->rapport_)) {
    client->rapport_->montrer_apercu(
        fmt::format("→ ClientLocal : endpoint déclaré {}:{} (http, destination souveraine de l'opérateur — "
                    "ADR-037){}",
                    client->hote_, client->port_, client->cle_api_ ? ", clé API présente (LLM_CLE_API)" : ""),
        true);
  }
  return client;
}

tl::expected<AdresseResolue, std::string> resoudre_adresse(const ClientLocal& client) {
  auto adresses = client.acces().reseau->resoudre(client.hote(), client.port());
  if (!adresses) return tl::unexpected(fmt::format("résolution : {}", adresses.error().cause));
  if (adresses->empty()) return tl::unexpected(std::string("aucune adresse"));
  // The flag starts true and is ANDed over every address, so one non-loopback address among them
  // makes the endpoint count as off the loopback, while the address used is still the first.
  AdresseResolue resolue{adresses->front(), true};
  for (const auto& a : *adresses) resolue.boucle_locale = resolue.boucle_locale && est_boucle_locale(a);
  return resolue;
}

std::string ligne_autorisation(const ClientLocal& client) {
  return client.cle_api_ ? fmt::format("Authorization: Bearer {}\r\n", *client.cle_api_) : std::string();
}

// A host holding a colon is written between brackets as an IPv6 literal: host "::1" and port 11434
// give "Host: [::1]:11434"; the port is always written, 80 included.
std::string ligne_hote(const ClientLocal& client) {
  if (client.hote().find(':') != std::string::npos)
    return fmt::format("Host: [{}]:{}\r\n", client.hote(), client.port());
  return fmt::format("Host: {}:{}\r\n", client.hote(), client.port());
}

// The prompt and, when set, the key: the texts that error readers must never quote.
TextesEnvoyes textes_envoyes(const ClientLocal& client, std::string_view texte) {
  TextesEnvoyes envoyes{texte, std::nullopt};
  if (client.cle_api_) envoyes.cle = *client.cle_api_;
  return envoyes;
}

std::string requete_completion(const ClientLocal& client, std::string_view modele, std::string_view prompt,
                               std::uint32_t max_tokens, double temperature) {
  const std::string corps =
      corps_completion(modele, prompt, client.effort_raisonnement(), max_tokens, temperature);
  // Content-Length counts the body's bytes; with base "/v1" the first line reads "POST
  // /v1/chat/completions HTTP/1.1", and with an empty base "POST /chat/completions HTTP/1.1".
  return fmt::format(
      "POST {}/chat/completions HTTP/1.1\r\n{}{}Content-Type: application/json\r\nContent-Length: "
      "{}\r\nConnection: "
      "close\r\n\r\n{}",
      client.chemin_base(), ligne_hote(client), ligne_autorisation(client), corps.size(), corps);
}

std::string requete_liste_modeles(const ClientLocal& client) {
  return fmt::format("GET {}/models HTTP/1.1\r\n{}{}Connection: close\r\n\r\n", client.chemin_base(),
                     ligne_hote(client), ligne_autorisation(client));
}

tl::expected<std::string, std::string> interroger(const ClientLocal& client, const AdresseIp& adresse,
                                                  std::string_view requete, std::string_view texte_envoye,
                                                  std::chrono::milliseconds delai_lecture) {
  // The read delay is set before the request is written, so every read of the answer is bounded by
  // it.
  auto connexion = client.acces().reseau->connecter(adresse, client.acces().delais.connexion);
  if (!connexion) {
    return tl::unexpected(fmt::format("connexion au modèle local impossible : {}", connexion.error().cause));
  }
  if (auto delai = (*connexion)->poser_delai_lecture(delai_lecture); !delai) {
    return tl::unexpected(fmt::format("délai de lecture : {}", delai.error().cause));
  }
  return lire_reponse_http(std::move(*connexion), requete, textes_envoyes(client, texte_envoye));
}

tl::expected<ReponseModele, std::string> completer(const ClientLocal& client, std::string_view modele,
                                                   std::string_view prompt, std::string_view finalite,
                                                   std::uint32_t max_tokens, double temperature) {
  // Resolved afresh on every call, so the loopback test follows what the host resolves to now.
  auto resolue = resoudre_adresse(client);
  if (!resolue) return tl::unexpected(resolue.error());
  // fetch_add runs before the reporter is checked, so avertissements_emis counts every
  // off-loopback call even for a client without reporter, and only the call that finds 0 writes
  // the warning.
  if (!resolue->boucle_locale) {
    // The value before the increment decides: exactly one call warns, however many start together.
    if (client.avertissements_.fetch_add(1) == 0 && client.rapport_) {
      const std::string avertissement = fmt::format(
          "⚠ FORMES RÉELLES EN CLAIR vers un endpoint NON-LOOPBACK ({}:{}) — {}. Destination souveraine "
          "déclarée "
          "par l'opérateur (ADR-037) : aucun blocage.",
          client.hote(), client.port(), finalite);
      client.rapport_->montrer_apercu(
          fmt::format(
              "{}\n  (signalé une seule fois pour ce client ; `avertissements_emis()` en tient le compte)",
              avertissement),
          true);
    }
  }
  // Uses the long completion read delay; the prompt is passed as the text no error may quote.
  auto corps = interroger(client, resolue->adresse,
                          requete_completion(client, modele, prompt, max_tokens, temperature), prompt,
                          client.acces().delais.lecture_completion);
  if (!corps) return tl::unexpected(corps.error());
  return lire_completion(*corps, textes_envoyes(client, prompt));
}

}  // namespace pseudonymisation::client_local
