// XChaCha20-Poly1305 with empty associated data, as the encrypted files use
// it: a fresh 24-byte nonce per sealing, the 16-byte tag after the ciphertext.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "chiffrement/cle.hpp"

namespace pseudonymisation {

inline constexpr std::size_t taille_nonce = 24;
inline constexpr std::size_t taille_etiquette = 16;

// Appends a fresh nonce, then the ciphertext and its tag, to `sortie`.
// False when the cipher refuses; `sortie` is then left as it was.
bool sceller(std::string_view clair, const Cle& cle, std::string& sortie);

// `nonce` is 24 bytes; `chiffre` the ciphertext followed by its tag.
// Nothing when the tag does not authenticate (wrong key, altered or short input).
std::optional<std::string> desceller(std::string_view nonce, std::string_view chiffre, const Cle& cle);

}  // namespace pseudonymisation
