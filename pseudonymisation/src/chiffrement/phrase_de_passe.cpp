/*
 * Derives a key from a typed pass phrase with libsodium's Argon2id and refuses a phrase that is
 * blank once trimmed; the trimming only decides whether the phrase is refused, and the untrimmed
 * bytes are what get hashed.
 */
#include "chiffrement/phrase_de_passe.hpp"

#include <sodium.h>

#include "chiffrement/cle.hpp"
#include "unicode/proprietes.hpp"

namespace pseudonymisation {

namespace {

constexpr unsigned long long passes_argon2 = 2;
// crypto_pwhash takes its memory limit in bytes: 19456 × 1024 = 19 922 944.
constexpr std::size_t memoire_argon2 = 19456u * 1024u;

}  // namespace

bool phrase_vide(std::string_view phrase) { return rogner(phrase).empty(); }

Resultat<Cle> deriver_cle_phrase(std::string_view phrase, std::span<const std::uint8_t, taille_sel> sel) {
  static_assert(crypto_pwhash_SALTBYTES == taille_sel);
  if (phrase_vide(phrase)) return echec(VarianteErreur::Chiffrement, "indiquez la clé de restitution.");
  Cle cle;
  // libsodium's Argon2id always runs on a single lane.
  if (!sodium_pret() ||
      crypto_pwhash(cle.octets().data(), taille_cle, phrase.data(), phrase.size(), sel.data(), passes_argon2,
                    memoire_argon2, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return echec(VarianteErreur::Chiffrement, "dérivation de la clé refusée");
  }
  return cle;
}

}  // namespace pseudonymisation
