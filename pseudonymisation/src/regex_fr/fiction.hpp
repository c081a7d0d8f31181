// The ranges the program keeps for its own fictitious identifiers, and the
// test that recognises its substitutes again, so that the residual scan does
// not report the program's own output as a leak.
#pragma once

#include <array>
#include <string_view>

#include "regex_fr/motifs.hpp"

namespace pseudonymisation {

// Six-digit blocks of the substitute telephone numbers (01 99 00, 02 61 91...).
inline constexpr std::array<std::string_view, 7> TRANCHES_FICTION = {"019900", "026191", "035301", "046571",
                                                                     "053649", "063998", "097475"};

// Reserved for documentation (RFC 2606), so no real mailbox or site answers there.
inline constexpr std::string_view DOMAINE_COURRIEL_FICTIF = "example.com";
inline constexpr std::string_view DOMAINE_SITE_FICTIF = "example.org";

// The block of a substitute, chosen by the second character of the real
// national number.
std::string_view tranche_fiction(std::string_view national);

// Whether the surface lies in the program's reserved range for that kind.
bool est_substitut_fictif(std::string_view surface, TypeMotif type);

}  // namespace pseudonymisation
