// Lays a fictitious identifier out in the shape of the real surface: every
// significant character of the surface takes the next character of the
// substitute, every separator stays where it stood.
//
// A substitute with fewer characters than the surface has significant ones
// is refused (DonneeInvalide): the surface's own characters would otherwise
// stay in the copy, and those are the real identifier. Extra characters of
// the substitute are simply not used.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "erreur/erreur.hpp"

namespace pseudonymisation {

// Significant: digits and the letters A, B, a, b.
Resultat<std::string> calquer_forme_nir(std::string_view surface, std::string_view substitut);

// Significant: digits and ASCII letters; a lower-case letter of the surface
// receives the substitute's letter in lower case.
Resultat<std::string> calquer_forme_iban(std::string_view surface, std::string_view substitut);

// Significant: digits. The first `garder` digits of the surface (a prefix
// such as "33" or "0033") stay; each later digit takes the next character.
Resultat<std::string> calquer_forme_telephone(std::string_view surface, std::size_t garder,
                                              std::string_view substitut);

// Significant: digits.
Resultat<std::string> calquer_forme_siret(std::string_view surface, std::string_view substitut);

}  // namespace pseudonymisation
