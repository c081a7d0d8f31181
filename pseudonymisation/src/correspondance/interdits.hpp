// What a fake-name draw must avoid: the real spellings of the table and their
// sounds, and the pseudonyms already given with the sound of their family part.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "modele/table.hpp"

namespace pseudonymisation {

struct Interdits {
  std::unordered_set<std::string> formes;            // normalised real forms
  std::unordered_set<std::string> cles;              // keys of their words of 2+ characters
  std::unordered_set<std::string> pseudonymes;       // normalised pseudonym texts
  std::unordered_set<std::string> cles_pseudonymes;  // keys of their family parts
};

// A real form: its normalised form, and the phonetic key of each of its words
// of two characters or more (particles included). Nothing for an empty form.
void ajouter_forme_interdite(Interdits& interdits, std::string_view forme);

// A pseudonym given: its normalised text, and the key of its family part (the
// `nom` of a person, the `racine` of an organisation, a token's label).
void ajouter_pseudonyme_interdit(Interdits& interdits, const Pseudonyme& pseudonyme);

// Every real form of every entry (doubtful forms aside), every pseudonym
// already given and every contested form.
Interdits construire_interdits(const TableCorrespondance& table);

}  // namespace pseudonymisation
