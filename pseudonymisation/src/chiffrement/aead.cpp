/*
 * Seals and opens byte strings with libsodium's XChaCha20-Poly1305. sceller draws a random nonce
 * and appends it, then the ciphertext with its tag, to the caller's buffer. desceller reverses
 * this from a separate nonce and ciphertext. Both first check that libsodium has started, and both
 * work on a local copy of the key, which Cle wipes when it goes out of scope.
 */
#include "chiffrement/aead.hpp"

#include <sodium.h>

#include <cstdint>
#include <span>

#include "chiffrement/cle.hpp"
#include "plateforme/alea.hpp"

namespace pseudonymisation {

namespace {

const unsigned char* octets_de(std::string_view texte) {
  return reinterpret_cast<const unsigned char*>(texte.data());
}

}  // namespace

bool sceller(std::string_view clair, const Cle& cle, std::string& sortie) {
  // These tie the header's sizes to libsodium's, so the layout written here cannot drift from what
  // the library uses.
  static_assert(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES == taille_nonce);
  static_assert(crypto_aead_xchacha20poly1305_ietf_ABYTES == taille_etiquette);
  static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == taille_cle);
  if (!sodium_pret()) return false;
  // The caller's key stays untouched; this copy is wiped whatever happens.
  const Cle travail = cle;
  std::uint8_t nonce[taille_nonce];
  remplir_alea(nonce);

  const std::size_t debut = sortie.size();
  // One resize covers the whole record: a 100-byte text appended after an 8-byte header leaves
  // sortie at 8 + 24 + 100 + 16 = 148 bytes.
  sortie.resize(debut + taille_nonce + clair.size() + taille_etiquette);
  auto* cible = reinterpret_cast<unsigned char*>(sortie.data() + debut);
  std::copy(std::begin(nonce), std::end(nonce), cible);
  unsigned long long longueur = 0;
  if (crypto_aead_xchacha20poly1305_ietf_encrypt(cible + taille_nonce, &longueur, octets_de(clair),
                                                 clair.size(), nullptr, 0, nullptr, nonce,
                                                 travail.octets().data()) != 0 ||
      longueur != clair.size() + taille_etiquette) {
    sortie.resize(debut);
    return false;
  }
  return true;
}

std::optional<std::string> desceller(std::string_view nonce, std::string_view chiffre, const Cle& cle) {
  // The tag-length check comes before the subtraction below, so that subtraction cannot wrap.
  if (nonce.size() != taille_nonce || chiffre.size() < taille_etiquette || !sodium_pret())
    return std::nullopt;
  const Cle travail = cle;
  std::string clair(chiffre.size() - taille_etiquette, '\0');
  unsigned long long longueur = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(clair.data()), &longueur,
                                                 nullptr, octets_de(chiffre), chiffre.size(), nullptr, 0,
                                                 octets_de(nonce), travail.octets().data()) != 0) {
    return std::nullopt;
  }
  clair.resize(static_cast<std::size_t>(longueur));
  return clair;
}

}  // namespace pseudonymisation
