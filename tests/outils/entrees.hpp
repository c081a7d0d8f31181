// Short builders of table entries for the tests of the draw and the review.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "modele/table.hpp"

namespace outils_test {

namespace ps = pseudonymisation;

inline ps::EntreeCorrespondance entree(std::string code, ps::Categorie categorie, ps::Genre genre,
                                       std::vector<std::string> formes) {
  // The pseudonym and any other fields keep their defaults.
  ps::EntreeCorrespondance e;
  e.code = std::move(code);
  e.categorie = categorie;
  e.genre = genre;
  e.formes_reelles = std::move(formes);
  return e;
}

inline ps::EntreeCorrespondance personne(std::string code, std::vector<std::string> formes,
                                         std::optional<ps::Pseudonyme> pseudonyme = std::nullopt) {
  // Category and gender are not set, so they keep the EntreeCorrespondance defaults. With no
  // pseudonym given, the entry stays without one.
  ps::EntreeCorrespondance e;
  e.code = std::move(code);
  e.formes_reelles = std::move(formes);
  e.pseudonyme = std::move(pseudonyme);
  return e;
}

}  // namespace outils_test
