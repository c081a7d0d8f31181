// The spellings that the approximate matching must examine for one candidate:
// for each rule, those that meet a condition the rule cannot hold without.
// Every other spelling is proven to give no rule, so leaving it out changes
// no answer.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "gazetteer/forme_indexee.hpp"
#include "gazetteer/raccourcis/bornes.hpp"
#include "gazetteer/raccourcis/cellule_de_longueur.hpp"
#include "gazetteer/raccourcis/index_approche.hpp"
#include "gazetteer/raccourcis/par_bits.hpp"
#include "gazetteer/reglages_appariement.hpp"

namespace pseudonymisation {

// The rules a spelling may meet, one bit each; the two distance rules share one.
namespace regles_possibles {
inline constexpr std::uint8_t distances = 1;
inline constexpr std::uint8_t prefixe = 2;
inline constexpr std::uint8_t couverture = 4;
inline constexpr std::uint8_t sous_forme = 8;
}  // namespace regles_possibles

struct GraphieAExaminer {
  std::uint32_t numero = 0;  // into `IndexApproche::graphies`
  std::uint8_t regles = 0;   // a rule whose bit is not set cannot hold
};

// Whether a distance rule may hold for a candidate with these two keys: some
// spelling's key within the limit of the rules (switched off: none) for one of
// the two pairs. The rest of the candidate need not be built when it does not.
bool distance_possible(const IndexApproche& index, std::string_view cle_collee,
                       std::string_view cle_sans_particules);

// In increasing order of spelling numbers, each number once.
std::vector<GraphieAExaminer> graphies_a_examiner(
    const IndexApproche& index, const ReglagesAppariement& reglages,
    const std::vector<std::vector<FormeIndexee>>& formes_indexees, const FormeIndexee& candidat);

// One phonetic key compared with many others: the distance rules check it
// against every spelling that its length and characters leave possible, so
// what the comparison needs of it is prepared once.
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
