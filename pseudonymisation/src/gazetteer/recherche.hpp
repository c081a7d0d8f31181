// Which entity of a gazetteer a piece of text names: the exact real form, the
// normalised spelling, the phonetic signature, then the approximate rules.
#pragma once

#include <optional>
#include <string_view>

#include "gazetteer/appariement.hpp"
#include "gazetteer/gazetteer.hpp"

namespace pseudonymisation {

// `texte`: one word or a run of words exactly as it stands in a document.
// Nothing found is the only negative answer.
std::optional<Appariement> chercher_forme(const Gazetteer& gazetteer, std::string_view texte);

}  // namespace pseudonymisation
