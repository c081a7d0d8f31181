// The restitution key typed by the user, and the key derived from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "chiffrement/cle.hpp"
#include "erreur/erreur.hpp"

namespace pseudonymisation {

inline constexpr std::size_t taille_sel = 16;

// True when nothing is left of the phrase once Unicode white space is removed at both ends.
bool phrase_vide(std::string_view phrase);

// Argon2id (version 0x13, 19456 KiB, 2 passes, 1 lane) over the phrase exactly
// as given: leading and trailing spaces change the key. A blank phrase is refused.
Resultat<Cle> deriver_cle_phrase(std::string_view phrase, std::span<const std::uint8_t, taille_sel> sel);

}  // namespace pseudonymisation
