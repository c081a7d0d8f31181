// A set of hashes kept as one bit each, in a table small enough to stay in
// cache: it answers "certainly absent" or "maybe present". Look-ups that
// nearly always miss ask it first and go to the real map only on a maybe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace pseudonymisation {

class TableDeBits {
 public:
  // Sized for `nombre` hashes: about sixteen bits each, so that one absent
  // hash in twenty is answered "maybe".
  void preparer(std::size_t nombre) {
    std::uint64_t taille = std::uint64_t{1} << 12;
    while (taille < 16 * nombre) taille *= 2;
    masque_ = taille - 1;
    bits_.assign(taille / 64, 0);
  }
  void ajouter(std::uint64_t empreinte) { bits_[(empreinte & masque_) / 64] |= bit(empreinte); }
  // True until the table is prepared.
  bool peut_contenir(std::uint64_t empreinte) const {
    return bits_.empty() || (bits_[(empreinte & masque_) / 64] & bit(empreinte)) != 0;
  }

  static std::uint64_t empreinte(std::string_view texte) { return std::hash<std::string_view>{}(texte); }

 private:
  static std::uint64_t bit(std::uint64_t empreinte) { return std::uint64_t{1} << (empreinte % 64); }

  std::vector<std::uint64_t> bits_;
  std::uint64_t masque_ = 0;
};

}  // namespace pseudonymisation
