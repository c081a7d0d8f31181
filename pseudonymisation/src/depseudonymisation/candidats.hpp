// What the correspondence table alone says each pseudonym surface must become
// when a text is restored: the real form of its identity, or nothing at all
// when saying would be a guess. Entries joined by their alias links form one
// identity; a surface claimed by two identities, an identity touched by a
// duplicated code, a table code met in the text and an identity without any
// real form are left as they stand, and counted. The restitution of a text
// computes this afresh each time; nothing is kept.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "modele/table.hpp"

namespace pseudonymisation {

// The order of codes: by prefix (the text before the first ASCII digit), then
// by number, then by the whole code, so P2 < P10 and O7 < P1. A code without
// digit, whose rest is not all digits, or whose number passes 64 bits sorts as
// (code, largest number, code).
using CleDeCode = std::tuple<std::string, std::uint64_t, std::string>;
CleDeCode separer_numero(std::string_view code);

// Comparison key of a text: each character replaced by the first character of
// its full lower-case mapping, nothing else changed (accents, spaces and
// punctuation stay). The plain and folded texts have the same length.
char32_t plier_caractere(char32_t c);
std::u32string plier(std::u32string_view texte);

namespace rendu {
struct FormeReelle {
  std::string code;  // the identity code
  std::string forme;
  bool repli = false;  // the form comes from another entry of the identity
  friend bool operator==(const FormeReelle&, const FormeReelle&) = default;
};
struct CodeDeTable {
  friend bool operator==(const CodeDeTable&, const CodeDeTable&) = default;
};
struct Ambigue {
  std::string marqueur;  // "collision-<n>@<identities>-identites"
  friend bool operator==(const Ambigue&, const Ambigue&) = default;
};
struct SansForme {
  friend bool operator==(const SansForme&, const SansForme&) = default;
};
struct CodeDuplique {
  friend bool operator==(const CodeDuplique&, const CodeDuplique&) = default;
};
}  // namespace rendu

// What a matched surface becomes: its real form, or itself for the four others.
using RenduSurface = std::variant<rendu::FormeReelle, rendu::CodeDeTable, rendu::Ambigue, rendu::SansForme,
                                  rendu::CodeDuplique>;

struct SurfaceRetour {
  std::vector<std::u32string> mots;  // the folded surface cut at runs of white space
  RenduSurface rendu;
};

// What the restitution report says of the table.
struct StatistiquesTable {
  std::uint64_t nb_entrees_sans_pseudonyme = 0;
  std::uint64_t nb_identites_a_pseudonyme = 0;
  std::uint64_t nb_identites_sans_forme = 0;  // of those, none of whose entries has a real form
  std::uint64_t nb_alias_pendants = 0;        // entries aliasing a code no entry bears
  std::uint64_t nb_codes_dupliques = 0;       // codes borne by two entries or more
  std::uint64_t nb_surfaces_ambigues = 0;     // claimed by two identities or more
  std::uint64_t nb_surfaces_sans_forme = 0;
  std::uint64_t nb_surfaces_dupliquees = 0;  // of an identity touched by a duplicated code
};

struct CandidatsDeRestitution {
  // Longest first (words joined by single spaces), then in byte order of the
  // folded surface: the order in which they are tried at each place.
  std::vector<SurfaceRetour> surfaces;
  StatistiquesTable statistiques;
  // The identity code of every code of the table.
  std::map<std::string, std::string, std::less<>> identites;
};

CandidatsDeRestitution candidats_de_restitution(const TableCorrespondance& table);

}  // namespace pseudonymisation
