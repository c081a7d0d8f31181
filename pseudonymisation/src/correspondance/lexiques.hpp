// The built-in lexicons of the fake-name draw. Picks are made by index, so the
// order of every list is part of the draw: one folder's seed must give the
// same fake names on every build of the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pseudonymisation {

// Initial sound of a word, from its comparison form. As a wanted class,
// `Indifferente` means no constraint. Declaration order is the stored value.
enum class Initiale : std::uint8_t { Voyelle, Consonne, Indifferente };

// Voyelle for a form beginning with a, e, h, i, o or u; Indifferente for an
// empty form; Consonne otherwise (y, a digit, œ...).
Initiale initiale_de(std::string_view forme_normalisee);

// One word, with its comparison form, phonetic key and initial computed once.
struct EntreeLexique {
  std::string forme;  // as listed, capital and accents kept
  std::string forme_normalisee;
  std::string cle;
  Initiale initiale = Initiale::Indifferente;
};

using Lexique = std::vector<EntreeLexique>;

struct LexiquesDeTirage {
  Lexique prenoms_feminins;     // 40
  Lexique prenoms_masculins;    // 36
  Lexique noms_de_famille;      // 44
  Lexique noms_d_organisation;  // 24
};

// Built on first use, once for the process (concurrent first callers wait),
// then read without a lock.
const LexiquesDeTirage& lexiques_de_tirage();

// The plain word lists, read as listed. The syllables carry their initial too,
// since composition filters them by it on every composed name.
struct ListesDeTirage {
  Lexique syllabes_de_nom;                               // 28
  std::vector<std::string_view> finales_de_nom;          // 14
  Lexique syllabes_d_organisation;                       // 20
  std::vector<std::string_view> finales_d_organisation;  // 10
  std::vector<std::string_view> mots_d_organisation;     // 10
};

const ListesDeTirage& listes_de_tirage();

}  // namespace pseudonymisation
