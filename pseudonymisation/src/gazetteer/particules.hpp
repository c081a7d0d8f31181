// Particles of names («de», «la», «du»...): left out of particle-free forms
// and never dropped alone from the middle of a name.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pseudonymisation {

inline constexpr std::array<std::string_view, 12> PARTICULES = {"d",  "l",  "de",  "du",  "le",  "la",
                                                                "et", "au", "des", "les", "aux", "chez"};

// False exactly when `mot` is one of the particles (exact comparison).
bool n_est_pas_particule(std::string_view mot);

// The same test for the word at `position` of a multi-word form: the first and
// the last word always count as non-particles.
bool n_est_pas_particule(const std::vector<std::string>& mots, std::size_t position);

struct FormesSansParticules {
  std::string forme_collee;           // every word, run together
  std::string forme_sans_particules;  // the non-particle words, run together
};

// Splits a normalised form at each single space.
FormesSansParticules mots_sans_particules(std::string_view forme);

}  // namespace pseudonymisation
