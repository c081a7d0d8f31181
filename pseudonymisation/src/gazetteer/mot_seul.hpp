// Look-up of one word of a person's name in the single-word index.
#pragma once

#include <optional>
#include <string_view>

#include "gazetteer/appariement.hpp"
#include "gazetteer/gazetteer.hpp"

namespace pseudonymisation {

// `mot`: the word as it stands in the text. A `Normalisee` answer, always
// `ambigu` (one word of a name may belong to someone else); nothing when the
// pass is off, the word is shorter than `longueur_min_mot_indexe` or unknown.
std::optional<Appariement> chercher_mot_seul(const Gazetteer& gazetteer, std::string_view mot);
// The same from the word's comparison form, `normaliser_forme(mot)`.
std::optional<Appariement> chercher_mot_seul_de_forme(const Gazetteer& gazetteer, std::string_view forme);

}  // namespace pseudonymisation
