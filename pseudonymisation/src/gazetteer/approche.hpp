// Approximate matching: the loosest way of the look-up, which examines every
// indexed spelling of every entity with five rules.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gazetteer/appariement.hpp"
#include "gazetteer/forme_indexee.hpp"
#include "gazetteer/gazetteer.hpp"

namespace pseudonymisation {

// s(c, r): the better of the similarity of the two forms and of their sorted
// words, so that word order does not count.
double similarite(const FormeIndexee& candidat, const FormeIndexee& record);

// The best s(candidat, r) over the records of entity `entite` that take part
// in loose matching; 0.0 when there is none.
double similarite_forme(const Gazetteer& gazetteer, std::size_t entite, const FormeIndexee& candidat);

// Whether `mot` matches some (word, phonetic key) pair: same key, or keys one
// edit apart and words at least `seuil` similar.
bool similarite_mot(const std::vector<std::pair<std::string, std::string>>& paires, double seuil,
                    const std::string& mot);

// The approximate way alone, on a candidate built from a comparison form.
std::optional<Appariement> appariement_approche(const Gazetteer& gazetteer, const FormeIndexee& candidat);

}  // namespace pseudonymisation
