// Word spans of a text, for the scans that report mentions by position.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace pseudonymisation {

// One word: character positions (reported by the engine) and byte offsets
// (to cut the word out of the UTF-8 text), `fin` one past the last character.
struct MotDuTexte {
  std::uint64_t debut = 0;
  std::uint64_t fin = 0;
  std::uint64_t debut_octet = 0;
  std::uint64_t fin_octet = 0;

  friend bool operator==(const MotDuTexte&, const MotDuTexte&) = default;
};

// Maximal runs of letters, digits, apostrophes («'» and «’») and hyphens, in text order.
std::vector<MotDuTexte> mots_du_texte(std::string_view texte);

}  // namespace pseudonymisation
