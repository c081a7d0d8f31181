// One normalised spelling with everything the matching compares it on,
// computed once so that no key is recomputed at look-up time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gazetteer/reglages_appariement.hpp"

namespace pseudonymisation {

struct FormeIndexee {
  std::string forme;       // comparison form: lower-case words joined by single spaces
  std::string mots_tries;  // its words in byte order, joined by one space
  std::vector<std::string> mots;
  std::string forme_collee;
  std::string forme_sans_particules;
  std::string cle_collee;           // phonetic key of `forme_collee`
  std::string cle_sans_particules;  // phonetic key of `forme_sans_particules`
  std::vector<std::string> cles_des_mots;
  // The first k words run together, for k = 1 to the number of words.
  std::vector<std::string> prefixes;
  // The shorter of the two keys is long enough for loose matching.
  bool cle_suffisante = false;
  // Characters of `cle_collee` and `cle_sans_particules`, which the distance rules compare.
  std::uint64_t longueur_cle_collee = 0;
  std::uint64_t longueur_cle_sans_particules = 0;
};

// `forme` is a comparison form (already normalised).
FormeIndexee indexer_forme(std::string forme, const ReglagesAppariement& reglages);

// The rest of the record, when `r.forme`, `r.mots` (its words) and
// `r.cles_des_mots` (their `cle_phonetique`) are already set: the result
// equals `indexer_forme(r.forme)`. The buffers of `r` are reused, so that
// a record rebuilt for every look-up costs no allocation once warm.
void completer_forme_indexee(FormeIndexee& r, const ReglagesAppariement& reglages);

// The phonetic signature: the keys of the words, sorted in byte order, joined
// by «|»; word order does not change it.
std::string signature_phonetique(const FormeIndexee& forme);
// The same, written into `sortie` (its buffer reused).
void ecrire_signature_phonetique(const FormeIndexee& forme, std::string& sortie);

}  // namespace pseudonymisation
