// Gives every entry of a table that has none its pseudonym: a neutral token in
// mode codes, a drawn fake identity in mode realistes. Also draws the fake
// name of a mention that no entry resolves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "correspondance/interdits.hpp"
#include "erreur/erreur.hpp"
#include "modele/table.hpp"
#include "scan/index_scan.hpp"

namespace pseudonymisation {

// Mixed into the seed of an unresolved mention, so that it never starts from
// the seed of an entry of the same text.
inline constexpr std::uint64_t MELANGE_INCONNUS = 0x494E434F4E4E5545ULL;  // "INCONNUE"

// graine XOR (tirages x golden ratio) XOR FNV-1a of the code.
std::uint64_t graine_de_tirage(std::uint64_t graine, std::uint32_t tirages, std::string_view code);

// "[PERSONNE_<n>]" or "[ORGANISATION_<n>]".
std::string jeton_de_code(Categorie categorie, std::uint64_t numero);

// Clears the validation when some entry has no pseudonym, then gives each such
// entry one, in table order. On a failed draw the entries drawn before keep
// their pseudonyms and the error names the failing entry.
Resultat<void> tirer_pseudonymes(TableCorrespondance& table);

// The fake name of an unresolved mention: its seed depends only on the
// folder's seed, the mention and the draw number. `interdits` is not changed.
Resultat<Pseudonyme> tirer_pseudonyme_inconnu(std::uint64_t graine, const IndexScan& index,
                                              const Interdits& interdits, std::string_view mention,
                                              Categorie categorie, std::uint32_t numero);

}  // namespace pseudonymisation
