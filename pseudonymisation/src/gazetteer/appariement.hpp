// The answer of a look-up in the gazetteer: which entity a piece of text
// names, how it was found and how surely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gazetteer/gazetteer.hpp"
#include "modele/envois.hpp"  // Approche

namespace pseudonymisation {

// From the surest to the loosest; the order is compared.
enum class MethodeAppariement : std::uint8_t { Exacte = 0, Normalisee = 1, Phonetique = 2, Approchee = 3 };

struct Appariement {
  std::string code;
  // The distinct codes found, sorted, when there are at least two.
  std::vector<std::string> codes_candidats;
  double score = 1.0;
  // Needs care: several codes, a doubtful form, a single word of a name, or
  // the rules Prefixe and SousForme.
  bool ambigu = false;
  // Only forms doubtful for every entity found were matched.
  bool douteuse = false;
  MethodeAppariement methode = MethodeAppariement::Exacte;
  std::optional<Approche> regle;  // present exactly for Approchee

  friend bool operator==(const Appariement&, const Appariement&) = default;
};

// The answer for a non-empty list of entities found by one exact key: the
// earliest entity wins, the others make it ambiguous.
Appariement appariement_des_entrees(const Gazetteer& gazetteer, std::span<const std::size_t> entites,
                                    MethodeAppariement methode);

// The doubtful check of an exact or normalised answer found under `cle` for
// `entites`: a form doubtful for every one of them sets `ambigu` and
// `douteuse`; doubtful for one and certain for another, it changes nothing.
void verifier_douteuse(Appariement& appariement, const EnsembleParTexte& douteuses, std::string_view cle,
                       std::span<const std::size_t> entites);

// The answer for the entities kept by the phonetic way (entity, similarity):
// the most similar wins, the lowest index between equals. Nothing for an empty list.
std::optional<Appariement> appariement_phonetique(const Gazetteer& gazetteer,
                                                  const std::vector<std::pair<std::size_t, double>>& gardees);

// Whether the words hold at least one non-particle and every non-particle is
// in `mots_grammaticaux`.
bool est_grammatical(const std::set<std::string, std::less<>>& mots_grammaticaux,
                     const std::vector<std::string>& mots);

// The distinct codes of the entities, sorted, when there are at least two.
std::vector<std::string> codes_candidats(const Gazetteer& gazetteer, std::span<const std::size_t> entites);

}  // namespace pseudonymisation
