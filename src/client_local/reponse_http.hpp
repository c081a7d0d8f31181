// Reading the local assistant's HTTP/1.1 answer: the head, then a body framed
// by Content-Length, by chunked transfer coding (servers of the Ollama kind
// send every body past a few kilobytes that way) or by the close of the
// connection; never more than a fixed size. Used by the client's two
// exchanges, the completion and the list of models.
//
// The texts sent to the assistant hold real identities and the bearer key:
// an error text quotes the server's own error words, and never a stretch of
// what was sent.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "plateforme/reseau.hpp"

namespace pseudonymisation::client_local {

// A misbehaving server must not exhaust memory: head and body together.
inline constexpr std::size_t taille_maximale_reponse = std::size_t{16} << 20;
// The characters of a server's error body that an error text shows.
inline constexpr std::size_t longueur_extrait_erreur = 400;

// What an error text must not quote: the text sent (the prompt, or nothing)
// and the bearer key.
struct TextesEnvoyes {
  std::string_view texte;
  std::optional<std::string_view> cle;
};

// The server's own error words, ready for an error text: the first 400
// characters, trimmed; the key written over; replaced whole by a notice when
// they repeat a stretch of the text sent.
std::string extrait_d_erreur(std::string_view corps, const TextesEnvoyes& envoyes);

struct ReponseHttp {
  std::string ligne_etat;  // the first line, without its line end
  int statut = 0;          // 0 when the status line is not "HTTP/x.y NNN ..."
  std::string corps;       // decoded from its framing, as UTF-8 with U+FFFD for stray bytes
  // Set when the connection closed before the end that the framing announced.
  std::optional<std::string> troncature;
};

// Takes the bytes of one answer as they arrive and says when it is whole.
class LectureReponseHttp {
 public:
  explicit LectureReponseHttp(std::size_t plafond = taille_maximale_reponse) : plafond_(plafond) {}

  // The next bytes; true once the framing says the answer is whole (later
  // bytes are not needed). An error ends the reading.
  tl::expected<bool, std::string> recevoir(std::string_view octets);
  // The answer as far as it came, once it is whole or the peer has closed.
  tl::expected<ReponseHttp, std::string> terminer();

 private:
  tl::expected<void, std::string> lire_tete();
  tl::expected<void, std::string> avancer_tranches();

  std::size_t plafond_;
  std::string brut_;
  std::optional<std::size_t> fin_tete_;
  std::optional<std::size_t> longueur_;
  bool par_tranches_ = false;
  std::size_t tranche_ = 0;  // where the next chunk's size line starts in brut_
  bool derniere_tranche_ = false;
  bool complet_ = false;
  std::string corps_;
};

// Writes the request, reads the whole answer and checks it: the body of a
// status 200, or the error text. The connection is closed in every case.
tl::expected<std::string, std::string> lire_reponse_http(std::unique_ptr<Connexion> connexion,
                                                         std::string_view requete,
                                                         const TextesEnvoyes& envoyes);

}  // namespace pseudonymisation::client_local
