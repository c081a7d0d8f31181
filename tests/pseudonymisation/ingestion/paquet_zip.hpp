// Builds ZIP archives in memory for the tests (libzip), so that no binary
// document is committed: small packages from their members, and a member of
// zeros produced on demand for decompression bombs.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pseudonymisation::essai {

struct MembreEssai {
  std::string nom;
  std::string contenu;
};

// Members deflated, in the given order.
std::string creer_zip(const std::vector<MembreEssai>& membres);

// One member of `taille` zero bytes, deflated as it is produced (never held in memory).
std::string creer_zip_de_zeros(const std::string& nom, std::uint64_t taille);

struct MembreDeZeros {
  std::string nom;
  std::uint64_t taille;
};

// The members given, then members of zeros produced on demand, in that order.
std::string creer_zip(const std::vector<MembreEssai>& membres, const std::vector<MembreDeZeros>& zeros);

}  // namespace pseudonymisation::essai
