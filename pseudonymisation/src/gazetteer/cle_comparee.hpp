// One phonetic key compared with many others: the distance rules check it
// against every spelling that its length and characters leave possible, so
// what the comparison needs of it is prepared once.
#pragma once

#include <cstdint>
#include <string_view>

#include "gazetteer/bornes.hpp"
#include "gazetteer/cellule_de_longueur.hpp"
#include "gazetteer/par_bits.hpp"

namespace pseudonymisation {

class CleComparee {
 public:
  explicit CleComparee(std::string_view cle);

  const Histogramme& histogramme() const { return histogramme_; }
  const ClassesTenues& classes_tenues() const { return tenues_; }
  std::uint64_t longueur() const { return histogramme_.caracteres; }

  // `distance_levenshtein` of the key and `autre`.
  std::uint64_t distance(std::string_view autre);

 private:
  std::string_view cle_;
  Histogramme histogramme_;
  ClassesTenues tenues_;
  // Keys are ASCII and a few letters long: the key's bit positions are set
  // up at the first comparison, for all the others.
  bool par_bits_ = false;
  bool positions_pretes_ = false;
  PositionsDuMotif positions_;  // cleared and set at the first comparison
};

}  // namespace pseudonymisation
