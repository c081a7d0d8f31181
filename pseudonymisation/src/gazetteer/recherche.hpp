// Which entity of a gazetteer a piece of text names: the exact real form, the
// normalised spelling, the phonetic signature, then the approximate rules.
#pragma once

#include <optional>
#include <string_view>

#include <string>

#include "gazetteer/appariement.hpp"
#include "gazetteer/forme_indexee.hpp"
#include "gazetteer/gazetteer.hpp"

namespace pseudonymisation {

// `texte`: one word or a run of words exactly as it stands in a document.
// Nothing found is the only negative answer.
std::optional<Appariement> chercher_forme(const Gazetteer& gazetteer, std::string_view texte);

// The steps of `chercher_forme`, in its order, for callers that already hold
// the normalised form and the indexed candidate of `texte`: a scan looks up
// many overlapping runs of the same words and computes each word's pieces once.
std::optional<Appariement> chercher_forme_exacte(const Gazetteer& gazetteer, std::string_view texte);
// `normalisee`: `normaliser_forme(texte)`.
std::optional<Appariement> chercher_forme_normalisee(const Gazetteer& gazetteer, std::string_view normalisee);
// `candidat`: `indexer_forme` of a normalised form of at least
// `longueur_min_non_exacte` characters; `signature` is a reused buffer.
std::optional<Appariement> chercher_forme_indexee(const Gazetteer& gazetteer, const FormeIndexee& candidat,
                                                  std::string& signature);
// Its phonetic step alone, the word filters passed.
std::optional<Appariement> chercher_par_signature(const Gazetteer& gazetteer, const FormeIndexee& candidat,
                                                  std::string& signature);

}  // namespace pseudonymisation
