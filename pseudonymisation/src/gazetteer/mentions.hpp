// The mention scan: every span of one text that names a person or an
// organisation of the gazetteer, with the code to substitute and how surely
// it was recognised.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "gazetteer/appariement.hpp"
#include "gazetteer/gazetteer.hpp"
#include "modele/arbitre.hpp"

namespace pseudonymisation {

// One mention of a table's person or organisation found in a text: the
// answer of the look-up that found it, placed on its span.
struct Mention : Appariement {
  std::uint64_t debut = 0;  // character positions in the scanned text
  std::uint64_t fin = 0;    // one past the last character

  friend bool operator==(const Mention&, const Mention&) = default;
};

Mention mention_de(std::uint64_t debut, std::uint64_t fin, Appariement appariement);

// Mentions sorted by `debut`, never overlapping. Groups of words are looked
// up whole, the surest and longest winning; then pieces of hyphenated words
// and single words of persons' names get their chance. When `juge` is given,
// the phonetic, approximate and doubtful mentions go to it in one batch, and
// those it calls ordinary content are dropped. Never fails.
std::vector<Mention> reperer_mentions(const Gazetteer& gazetteer, std::string_view texte,
                                      ArbitreContextuel* juge = nullptr);

// Look-up of one word of a person's name in the single-word index.
// `mot`: the word as it stands in the text. A `Normalisee` answer, always
// `ambigu` (one word of a name may belong to someone else); nothing when the
// pass is off, the word is shorter than `longueur_min_mot_indexe` or unknown.
std::optional<Appariement> chercher_mot_seul(const Gazetteer& gazetteer, std::string_view mot);
// The same from the word's comparison form, `normaliser_forme(mot)`.
std::optional<Appariement> chercher_mot_seul_de_forme(const Gazetteer& gazetteer, std::string_view forme);

// Mentions that must give way to other spans of the same text (the web sites
// kept as they are, for instance).
using Empan = std::pair<std::uint64_t, std::uint64_t>;  // debut, fin: character positions, end exclusive

// Removes every mention that shares at least one character with a span; a
// mention that only touches a span stays. The others keep their order.
void retirer_mentions_chevauchantes(std::vector<Mention>& mentions, const std::vector<Empan>& empans);

}  // namespace pseudonymisation
