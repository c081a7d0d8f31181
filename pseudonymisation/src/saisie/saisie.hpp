// The typed-in list of persons and organisations, one identity a line:
// "code;catégorie;formes séparées par /;genre;secteur". Lenient on layout
// (three separators, Markdown tables, emphasis, comments, headers, rules),
// strict on content: the first faulty line stops with one French sentence.
// The inventory writes its proposed list in this format too.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "modele/table.hpp"

namespace pseudonymisation {

struct LigneSaisie {
  std::string code;
  std::vector<std::string> formes_reelles;    // every spelling, doubtful ones included, in typed order
  std::vector<std::string> formes_douteuses;  // the spellings marked with a final "?"
  std::optional<std::string> secteur;
  Categorie categorie = Categorie::Personne;
  Genre genre = Genre::Inconnu;
  friend bool operator==(const LigneSaisie&, const LigneSaisie&) = default;
};

// A non-empty list of lines in text order, or the French sentence of the first fault.
tl::expected<std::vector<LigneSaisie>, std::string> lire_saisie(std::string_view texte);

}  // namespace pseudonymisation
