// The scan index of a table: every real spelling and every contested form,
// cut and folded in the ways the residual scan looks for them, with the entry
// codes behind each. Built once per table, then only read (by any number of
// scans at once).
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "modele/table.hpp"
#include "scan/constat.hpp"

namespace pseudonymisation {

// A single-word spelling, looked for inside the words of the text.
struct EntreeJeton {
  std::string mot;
  std::uint64_t nb_caracteres = 0;
  std::set<std::string> codes;
  bool arbitrable = true;
};

// The compact key of a single-word spelling, looked for across the text with
// every space and punctuation mark removed.
struct EntreeCleBrute {
  std::string cle;
  std::set<std::string> codes;
  bool arbitrable = true;
};

// A spelling filed under its first word: the words after it, in order.
struct EntreeForme {
  std::vector<std::string> suite;
  std::set<std::string> codes;
  std::uint64_t nb_caracteres = 0;  // the whole spelling, spaces included
  bool arbitrable = true;
  VarianteConstat variante = VarianteConstat::FormeEntiere;
};

struct IndexScan {
  std::vector<EntreeJeton> jetons;
  std::vector<EntreeCleBrute> cles_brutes;
  std::unordered_map<std::string, std::vector<EntreeForme>> formes_par_premier_mot;
  // Pseudonym texts (and organisation roots) normalised, spaces removed: a
  // site named after a pseudonym is our own output, not a residual identity.
  std::unordered_set<std::string> pseudonymes_colles;
  // Below this length a single word is looked for only at the start or the
  // end of a text word: «li» is inside too many words to mean anything there.
  std::uint64_t longueur_min_jeton_interne = 4;
  std::uint64_t longueur_min_jeton = 2;
  std::uint64_t longueur_min_mot_de_personne = 2;
  std::uint64_t longueur_min_cle_brute = 5;

  // Positions in `jetons` and `cles_brutes`, so that merging a spelling into
  // its record does not walk the whole list.
  std::unordered_map<std::string, std::size_t> rang_des_jetons;
  std::unordered_map<std::string, std::size_t> rang_des_cles;
};

// Never fails; an empty table gives empty lists.
IndexScan construire_index_scan(const TableCorrespondance& table);

// Files every spelling of one real form under `codes`. A doubtful form makes
// arbitrable records, except for the isolated words of a person.
void indexer_formes_reelles(IndexScan& index, std::string_view forme, const std::vector<std::string>& codes,
                            bool personne, bool douteuse);

}  // namespace pseudonymisation
