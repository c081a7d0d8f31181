// Quoted form of a text for messages and diagnostics: between double quotes,
// with \" \\ \t \r \n \0 escaped and combining or non-printable characters
// written \u{hex}. Printable letters outside ASCII stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace pseudonymisation {

std::string citer(std::string_view texte);

}  // namespace pseudonymisation
