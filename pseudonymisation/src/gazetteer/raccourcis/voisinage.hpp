// Index of the phonetic keys of a gazetteer by their one-character deletions,
// so that the scan's word filter finds a key one edit away from a word's key
// without comparing it with every key of the table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pseudonymisation {

// Two keys at most one edit apart are equal, or one is the other less one
// character, or both give the same key once one character is deleted from
// each: every key is filed under itself and each of its deletions.
//
// Variants are filed by their hashes alone, in one array grouped by the top
// bits of the hash and checked on its low 32 bits (a table built in two
// passes, without a node per variant): a collision only brings one more key
// to the distance test that every look-up makes.
struct VoisinageCles {
  struct Variante {
    std::uint32_t controle = 0;  // the low bits of the variant's hash
    std::uint32_t cle = 0;       // index into the keys
  };
  std::vector<Variante> variantes;
  // Group g holds variantes[debuts[g]] to variantes[debuts[g + 1]], the
  // hashes whose top `bits_de_groupe` bits are g.
  std::vector<std::uint32_t> debuts;
  unsigned bits_de_groupe = 0;
};

VoisinageCles construire_voisinage(const std::vector<std::string>& cles);

// Whether some key of `cles` (those the index was built from) lies at most one
// edit (`distance_levenshtein`) from `cle`.
bool a_une_cle_voisine(const VoisinageCles& voisinage, const std::vector<std::string>& cles,
                       std::string_view cle);

// The indices, increasing, of the keys of `cles` at most one edit from `cle`.
std::vector<std::uint32_t> cles_voisines(const VoisinageCles& voisinage, const std::vector<std::string>& cles,
                                         std::string_view cle);

}  // namespace pseudonymisation
