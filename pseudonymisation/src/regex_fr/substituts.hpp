// Seeded fictitious substitutes of identifiers. Each looks real, keeps the
// layout of the real surface, lies in a range reserved for the program (see
// fiction.hpp) and depends only on the folder's seed and the real value.
//
// `deja_attribues` (one set per kind, owned by the caller) holds every bare
// substitute handed out, so that two real values never share a substitute.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "erreur/erreur.hpp"

namespace pseudonymisation {

using SubstitutsAttribues = std::unordered_set<std::string>;

// Ten digits in the fiction block of the real number; "+33", "(0)" and the
// grouping of the surface stay. TirageImpossible once the block is full.
Resultat<std::string> substitut_telephone(std::string_view surface, std::uint64_t graine,
                                          SubstitutsAttribues& deja_attribues);

// "000" and ten drawn digits with a valid key: never a real NIR.
Resultat<std::string> substitut_nir(std::string_view surface, std::uint64_t graine,
                                    SubstitutsAttribues& deja_attribues);

// A valid French IBAN whose bank code is 00000.
Resultat<std::string> substitut_iban(std::string_view surface, std::uint64_t graine,
                                     SubstitutsAttribues& deja_attribues);

// "000", drawn digits and a Luhn check digit, of the surface's length (9 or 14).
Resultat<std::string> substitut_siret_siren(std::string_view surface, std::uint64_t graine,
                                            SubstitutsAttribues& deja_attribues);

// The label (the fake name given to the address), spaces turned into dots,
// under the fictitious mail domain.
std::string substitut_courriel(std::string_view label);

// The label as one host label under the fictitious site domain, with "www."
// when the real surface has it.
std::string substitut_site(std::string_view label, std::string_view surface);

}  // namespace pseudonymisation
