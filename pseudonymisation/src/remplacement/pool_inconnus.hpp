// The substitutes that one piece of work (the substitution of one text, or one
// computation of return pairs) hands out beyond the table's own pseudonyms:
// the fictitious identity of each mention the table does not resolve, and the
// substitute of each identifier the patterns find. The pool keeps one answer
// per value for its whole life, so a value said twice is replaced alike; its
// numberings ([INCONNU_1], [TELEPHONE_1]...) start at 1 with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "correspondance/interdits.hpp"
#include "erreur/erreur.hpp"
#include "modele/table.hpp"
#include "regex_fr/substituts.hpp"
#include "scan/index_scan.hpp"

namespace pseudonymisation {

struct PoolInconnus {
  std::unordered_map<std::string, Pseudonyme> attribues;  // by key
  // The table's forbidden spellings, grown with every identity given out.
  Interdits interdits;
  std::unordered_map<std::string, std::string> etiquettes;   // "LABEL:value" -> "[LABEL_n]"
  std::unordered_map<std::string, std::uint64_t> compteurs;  // last number given per label
  std::uint64_t graine = 0;
  ModeTable mode = ModeTable::Realistes;
};

// The realistic substitutes already given, per kind: a generator draws again
// rather than give one twice (two occurrences of one value included).
struct CollisionsMotifs {
  SubstitutsAttribues telephones;
  SubstitutsAttribues ibans;
  SubstitutsAttribues sirets_sirens;
  SubstitutsAttribues nirs;
};

PoolInconnus preparer_pool_inconnus(const TableCorrespondance& table);

// The identity of the mention `cle` (its normalised text, or an address):
// [INCONNU_n] in mode codes, numbered by first appearance; in mode realistes a
// person or organisation drawn from the folder's seed and the key. A failed
// draw (TirageImpossible) leaves the pool as it was.
Resultat<Pseudonyme> substitut_inconnu(PoolInconnus& pool, const IndexScan& index, std::string_view cle,
                                       Categorie categorie);

// "[<etiquette>_<n>]", one number per distinct value under each label.
std::string etiquette_typee(PoolInconnus& pool, std::string_view etiquette, std::string_view valeur);

// The value an identifier written `surface` stands for, of the kind `code`
// (any code but "tel", "site", "iban", "siret", "siren" and "nir" is taken for
// an e-mail address): its national form, host, compact form, digits or lower
// case. Two spellings of one value get one typed label and one pool identity.
std::string valeur_de_motif(std::string_view code, std::string_view surface);

// The substitute of an identifier written `surface`, of the kind `code`
// ("tel", "site", "iban", "siret", "siren", "nir"; any other code is taken for
// an e-mail address): its typed label in mode codes, a fictitious value of
// its kind in mode realistes. A generator's or the pool's failure is answered.
Resultat<std::string> substitut_de_motif(std::string_view code, std::string_view surface, PoolInconnus& pool,
                                         const IndexScan& index, CollisionsMotifs& collisions);

}  // namespace pseudonymisation
