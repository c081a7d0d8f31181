// A quick test that a phonetic key lies farther than some distance from every
// key of a set. Cut into k + 1 pieces, a key at most k edits from another
// keeps at least one piece whole in it, since each edit touches one piece,
// and no more than k places away from where the piece begins in the key: when
// no piece stands near its place in any key of the set, none is that close.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "gazetteer/raccourcis/table_de_bits.hpp"

namespace pseudonymisation {

class MorceauxDeCles {
 public:
  // Files every substring of each key, up to `longueur_max_morceau`
  // characters, with the stretch of places where it begins. Until then
  // every key may be near.
  void remplir(const std::vector<std::string_view>& cles);

  // False only when every key filed lies more than `distance` edits from
  // `cle`; true may be wrong, never false. Keys are ASCII.
  bool peut_etre_proche(std::string_view cle, std::uint64_t distance) const;

  // Longer pieces are looked up by their beginning, which a key holding the
  // piece holds as well.
  static constexpr std::size_t longueur_max_morceau = 12;
  // Places are filed by stretches of this many.
  static constexpr std::size_t largeur_des_places = 8;

 private:
  // Hashes only: a collision can only let a key through.
  TableDeBits table_;
};

}  // namespace pseudonymisation
