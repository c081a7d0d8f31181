/*
 * Reads one HTTP/1.1 answer from a local model server and turns it into a body, or into an error
 * text that quotes neither the prompt nor the bearer key. LectureReponseHttp collects raw bytes in
 * brut_, never past its cap. recevoir finds the end of the head, lire_tete picks the framing
 * (chunked, Content-Length or close of the connection), and avancer_tranches decodes chunks into
 * corps_ as they arrive. terminer runs once the framing says the answer is whole or the peer has
 * closed, and tells a complete answer from a cut one. lire_reponse_http drives this loop over a
 * Connexion and builds the error text for any status other than 200.
 */
#include "client_local/reponse_http.hpp"

#include <fmt/format.h>

#include "json/ecrivain.hpp"
#include "unicode/positions.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation::client_local {

namespace {

// A stretch this long shared with the text sent is taken as an echo of it.
constexpr std::size_t longueur_echo = 12;
// No size line or header line of a sane server comes near this.
constexpr std::size_t longueur_maximale_ligne = 8192;

// Built once from the cap: 16 << 20 shifted right by 20 gives 16, so the text reads 16 Mio.
const std::string texte_trop_long =
    fmt::format("réponse du modèle local trop volumineuse (plus de {} Mio) : lecture abandonnée",
                taille_maximale_reponse >> 20);

std::string remplacer_tout(std::string texte, std::string_view motif, std::string_view par) {
  // An empty pattern would match at every position, so the text comes back unchanged.
  if (motif.empty()) return texte;
  // The search restarts just past the inserted text, so a replacement that itself contains the
  // pattern is not replaced again.
  for (std::size_t i = texte.find(motif); i != std::string::npos; i = texte.find(motif, i + par.size())) {
    texte.replace(i, motif.size(), par);
  }
  return texte;
}

bool repete_le_texte_envoye(std::string_view extrait, std::string_view texte) {
  // A blank sent text never counts as echoed, since the empty string would be found in every
  // excerpt.
  if (rogner(texte).empty()) return false;
  std::string echappe;
  // The sent text is also compared in its JSON-escaped form, as a JSON error body would carry it;
  // the first and last characters the writer adds are dropped at the next line.
  ecrire_chaine(echappe, texte);
  echappe = echappe.substr(1, echappe.size() - 2);
  // Under 12 bytes the whole sent text must appear in the excerpt. From 12 bytes on, any 12-byte
  // window of the excerpt found in the text, raw or escaped, is enough: a 30-byte excerpt is tried
  // at offsets 0 through 18.
  if (texte.size() < longueur_echo) {
    return extrait.find(texte) != std::string_view::npos || extrait.find(echappe) != std::string_view::npos;
  }
  for (std::size_t i = 0; i + longueur_echo <= extrait.size(); ++i) {
    const std::string_view morceau = extrait.substr(i, longueur_echo);
    if (texte.find(morceau) != std::string_view::npos || echappe.find(morceau) != std::string::npos)
      return true;
  }
  return false;
}

std::string minuscules_ascii(std::string_view texte) {
  std::string sortie(texte);
  // Only A to Z are lowered; every other byte, UTF-8 included, passes unchanged, which is all that
  // comparing header names against ASCII words needs.
  for (char& c : sortie) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return sortie;
}

// Trims spaces and tabs at both ends, and no other whitespace.
std::string_view sans_espaces(std::string_view texte) {
  while (!texte.empty() && (texte.front() == ' ' || texte.front() == '\t')) texte.remove_prefix(1);
  while (!texte.empty() && (texte.back() == ' ' || texte.back() == '\t')) texte.remove_suffix(1);
  return texte;
}

// Decimal digits only, without overflow.
std::optional<std::size_t> lire_decimal(std::string_view texte) {
  // With a 64-bit size_t, 18 digits stay below 10^18, so n * 10 + digit cannot wrap; a 19th digit,
  // a sign or a space gives nullopt.
  if (texte.empty() || texte.size() > 18) return std::nullopt;
  std::size_t n = 0;
  for (const char c : texte) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  return n;
}

std::optional<std::size_t> lire_hexadecimal(std::string_view texte) {
  // 15 hex digits are 60 bits, so with a 64-bit size_t the value cannot wrap; leading zeros count
  // toward the 15.
  if (texte.empty() || texte.size() > 15) return std::nullopt;
  std::size_t n = 0;
  for (const char c : texte) {
    int chiffre;
    if (c >= '0' && c <= '9') {
      chiffre = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      chiffre = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      chiffre = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    n = n * 16 + static_cast<std::size_t>(chiffre);
  }
  return n;
}

// "HTTP/1.1 200 OK" gives 200; anything that is not a status line gives 0.
int statut_de(std::string_view ligne) {
  // Trace: "HTTP/1.1 404 Not Found" has its space at 8, code "404", and a space at 12, so it gives
  // 404. "HTTP/1.1 4040" fails at the check on position 12; "HTTP/1.1 404" with nothing after
  // passes, its size being exactly espace + 4.
  if (ligne.substr(0, 5) != "HTTP/") return 0;
  const std::size_t espace = ligne.find(' ');
  if (espace == std::string_view::npos || ligne.size() < espace + 4) return 0;
  const std::string_view code = ligne.substr(espace + 1, 3);
  if (ligne.size() > espace + 4 && ligne[espace + 4] != ' ') return 0;
  const auto n = lire_decimal(code);
  return n ? static_cast<int>(*n) : 0;
}

}  // namespace

std::string extrait_d_erreur(std::string_view corps, const TextesEnvoyes& envoyes) {
  // Trimmed, cut by sous_texte to its first longueur_extrait_erreur positions, then trimmed again
  // since the cut may end on spaces.
  std::string extrait(rogner(sous_texte(rogner(corps), 0, longueur_extrait_erreur)));
  // The key is written over before the echo test, which then looks only for the sent text.
  if (envoyes.cle) extrait = remplacer_tout(std::move(extrait), *envoyes.cle, "[clé masquée]");
  if (repete_le_texte_envoye(extrait, envoyes.texte)) return "(corps non cité : il reprend le texte envoyé)";
  return extrait;
}

tl::expected<bool, std::string> LectureReponseHttp::recevoir(std::string_view octets) {
  // Once whole, later bytes are ignored and true is returned again.
  if (complet_) return true;
  // Only what fits is taken: an answer that ends within the cap is read
  // however its bytes were cut on the way.
  const std::size_t place = plafond_ - brut_.size();
  // Bytes cut off only become an error at the end of the call if the answer is still not whole, so
  // bytes past a finished answer do no harm.
  const bool deborde = octets.size() > place;
  const std::size_t avant = brut_.size();
  brut_.append(octets.substr(0, place));
  if (!fin_tete_) {
    // The search starts three bytes before the new bytes, since the separator may straddle two
    // reads: "\r\n\r" ending one read and "\n" starting the next.
    const std::size_t separateur = brut_.find("\r\n\r\n", avant < 3 ? 0 : avant - 3);
    if (separateur != std::string::npos) {
      fin_tete_ = separateur + 4;
      if (auto tete = lire_tete(); !tete) return tl::unexpected(tete.error());
    }
  }
  // Chunks are decoded on every call once the head is known. A Content-Length body completes only
  // when all its bytes are present, anything after it being dropped by substr, and a length of 0
  // completes as soon as the head ends. With neither framing the body ends only when the peer
  // closes, in terminer.
  if (fin_tete_ && par_tranches_) {
    if (auto tranches = avancer_tranches(); !tranches) return tl::unexpected(tranches.error());
  } else if (fin_tete_ && longueur_ && brut_.size() - *fin_tete_ >= *longueur_) {
    corps_ = brut_.substr(*fin_tete_, *longueur_);
    complet_ = true;
  }
  if (!complet_ && deborde) return tl::unexpected(texte_trop_long);
  return complet_;
}

tl::expected<void, std::string> LectureReponseHttp::lire_tete() {
  // The view stops before the final "\r\n\r\n". Headers start after the status line's "\r\n"; a
  // head that is only a status line has no header to read.
  const std::string_view tete = std::string_view(brut_).substr(0, *fin_tete_ - 4);
  std::size_t debut = tete.find("\r\n");
  while (debut != std::string_view::npos) {
    debut += 2;
    const std::size_t fin = std::min(tete.find("\r\n", debut), tete.size());
    const std::string_view ligne = tete.substr(debut, fin - debut);
    // debut is left on the "\r\n" ending this line, which the += 2 at the top of the loop steps
    // over; the last line sets it to npos to end the loop.
    debut = fin == tete.size() ? std::string_view::npos : fin;
    const std::size_t deux_points = ligne.find(':');
    if (deux_points == std::string_view::npos) continue;
    const std::string nom = minuscules_ascii(sans_espaces(ligne.substr(0, deux_points)));
    const std::string_view valeur = sans_espaces(ligne.substr(deux_points + 1));
    if (nom == "transfer-encoding") {
      // The last coding decides; no compression was asked for.
      const std::string codages = minuscules_ascii(valeur);
      // Example: "gzip, chunked" ends on "chunked" and is read by chunks; "chunked, gzip" is not,
      // and falls back to Content-Length or the close.
      const std::size_t virgule = codages.rfind(',');
      par_tranches_ =
          sans_espaces(virgule == std::string::npos ? codages : codages.substr(virgule + 1)) == "chunked";
    } else if (nom == "content-length") {
      const auto n = lire_decimal(valeur);
      // A repeated Content-Length is accepted only with the same value: 10 then 12 is an error, as
      // is any value that is not plain decimal digits.
      if (!n || (longueur_ && *longueur_ != *n)) {
        return tl::unexpected(
            std::string("réponse HTTP illisible : longueur du corps (Content-Length) invalide"));
      }
      longueur_ = n;
    }
  }
  // A chunked answer's Content-Length, if any, means nothing.
  if (par_tranches_) longueur_.reset();
  // A length that cannot fit in the room the head leaves under the cap is refused at once, not
  // after reading up to the cap.
  if (longueur_ && *longueur_ > plafond_ - *fin_tete_) return tl::unexpected(texte_trop_long);
  // Chunk parsing starts at the first body byte.
  tranche_ = *fin_tete_;
  return {};
}

tl::expected<void, std::string> LectureReponseHttp::avancer_tranches() {
  const auto mal_forme = [] {
    return tl::unexpected(std::string("réponse HTTP illisible : découpage du corps en tranches mal formé"));
  };
  // Each pass consumes one line: a trailer line, the last-chunk line, or a size line with its data
  // and CRLF. It returns early when the bytes it needs have not all arrived, and the next call
  // resumes from tranche_.
  while (!complet_) {
    const std::size_t fin_ligne = brut_.find("\r\n", tranche_);
    if (fin_ligne == std::string::npos) {
      // A size or trailer line still without its end after 8192 bytes is treated as malformed
      // rather than waited on.
      if (brut_.size() - tranche_ > longueur_maximale_ligne) return mal_forme();
      return {};
    }
    const std::string_view ligne = std::string_view(brut_).substr(tranche_, fin_ligne - tranche_);
    if (derniere_tranche_) {
      // Trailer lines, up to the empty one that ends the answer.
      tranche_ = fin_ligne + 2;
      if (ligne.empty()) complet_ = true;
      continue;
    }
    // Chunk extensions after ';' are dropped: "1a;nom=val" reads as 0x1a, that is 26 bytes.
    const auto taille = lire_hexadecimal(sans_espaces(ligne.substr(0, ligne.find(';'))));
    if (!taille) return mal_forme();
    // Size 0 is the last chunk; trailer lines and an empty line follow.
    if (*taille == 0) {
      derniere_tranche_ = true;
      tranche_ = fin_ligne + 2;
      continue;
    }
    // A single chunk above the cap could never fit, so it is refused before its data is awaited.
    if (*taille > plafond_) return tl::unexpected(texte_trop_long);
    const std::size_t debut_donnees = fin_ligne + 2;
    // Waits until the data and its closing CRLF are all present, so each chunk is appended whole,
    // never in parts.
    if (brut_.size() < debut_donnees + *taille + 2) return {};
    // Data not followed by CRLF means the size line did not match the bytes sent.
    if (brut_.compare(debut_donnees + *taille, 2, "\r\n") != 0) return mal_forme();
    corps_.append(brut_, debut_donnees, *taille);
    tranche_ = debut_donnees + *taille + 2;
  }
  return {};
}

tl::expected<ReponseHttp, std::string> LectureReponseHttp::terminer() {
  // Without the blank line after the head there is no body to frame, whatever was received.
  if (!fin_tete_) return tl::unexpected(std::string("réponse HTTP sans séparateur d'en-têtes"));
  ReponseHttp reponse;
  // The separator exists, so this always finds the end of the status line.
  const std::size_t fin_premiere_ligne = brut_.find("\r\n");
  reponse.ligne_etat = reparer_utf8(std::string_view(brut_).substr(0, fin_premiere_ligne));
  reponse.statut = statut_de(reponse.ligne_etat);
  if (complet_ || (par_tranches_ && derniere_tranche_)) {
    // A server that closes right after the last chunk, without the final empty line, has still said it all.
  } else if (par_tranches_) {
    reponse.troncature =
        "réponse HTTP tronquée : la connexion s'est fermée avant la dernière tranche du corps";
  } else if (longueur_) {
    corps_ = brut_.substr(*fin_tete_);
    reponse.troncature =
        fmt::format("réponse HTTP tronquée : {} octets reçus sur les {} annoncés", corps_.size(), *longueur_);
  } else {
    corps_ = brut_.substr(*fin_tete_);
  }
  reponse.corps = reparer_utf8(corps_);
  return reponse;
}

tl::expected<std::string, std::string> lire_reponse_http(std::unique_ptr<Connexion> connexion,
                                                         std::string_view requete,
                                                         const TextesEnvoyes& envoyes) {
  // The request is written whole before any reading starts.
  if (auto envoi = connexion->ecrire_tout(requete); !envoi) {
    return tl::unexpected(fmt::format("envoi : {}", envoi.error().cause));
  }
  LectureReponseHttp lecture;
  std::string tampon(64 * 1024, '\0');
  for (;;) {
    auto lu = connexion->lire(tampon.data(), tampon.size());
    if (!lu) return tl::unexpected(fmt::format("lecture : {}", lu.error().cause));
    // A read of 0 bytes is the peer closing; terminer then judges whether that close cut the
    // answer.
    if (*lu == 0) break;
    auto complet = lecture.recevoir(std::string_view(tampon).substr(0, *lu));
    if (!complet) return tl::unexpected(complet.error());
    if (*complet) break;
  }
  // The connection is closed before the answer is checked, whichever path follows.
  connexion.reset();
  auto reponse = lecture.terminer();
  if (!reponse) return tl::unexpected(reponse.error());
  // A status other than 200 wins over a cut body: the error quotes the status line, key masked,
  // and the body excerpt, or says the body was empty.
  if (reponse->statut != 200) {
    const std::string ligne = envoyes.cle ? remplacer_tout(reponse->ligne_etat, *envoyes.cle, "[clé masquée]")
                                          : reponse->ligne_etat;
    const std::string extrait = extrait_d_erreur(reponse->corps, envoyes);
    if (extrait.empty())
      return tl::unexpected(fmt::format("le modèle local a répondu : {} (corps vide)", ligne));
    return tl::unexpected(fmt::format("le modèle local a répondu : {} — {}", ligne, extrait));
  }
  // A 200 whose framing was cut is an error, so a partial body is never handed back as an answer.
  if (reponse->troncature) return tl::unexpected(*reponse->troncature);
  return std::move(reponse->corps);
}

}  // namespace pseudonymisation::client_local
