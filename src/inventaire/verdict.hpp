// What the assistant said of one group of spellings, as the proposed list
// reads it: an identity to protect, a common word, or a group left to the
// operator with the reason why.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "inventaire/graphies.hpp"
#include "modele/table.hpp"

namespace pseudonymisation::inventaire {

struct Identite {
  Categorie categorie = Categorie::Personne;
  // The variants the assistant found usable as ordinary words, as it wrote them.
  std::vector<std::string> douteuses;
  Genre genre = Genre::Inconnu;

  friend bool operator==(const Identite&, const Identite&) = default;
};

struct MotCourant {
  friend bool operator==(const MotCourant&, const MotCourant&) = default;
};

struct AVerifier {
  std::string raison;

  friend bool operator==(const AVerifier&, const AVerifier&) = default;
};

using VerdictInventaire = std::variant<Identite, MotCourant, AVerifier>;

struct GroupeJuge {
  GroupeGraphies groupe;
  VerdictInventaire verdict;

  friend bool operator==(const GroupeJuge&, const GroupeJuge&) = default;
};

}  // namespace pseudonymisation::inventaire
