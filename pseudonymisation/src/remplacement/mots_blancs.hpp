// The words of a text typed by a person, cut at white space only: what a
// reviewer types as a fake name is kept as typed, punctuation included.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pseudonymisation {

// The pieces between Unicode white-space characters, empty pieces skipped, in order.
std::vector<std::string> mots_separes_par_blancs(std::string_view texte);

}  // namespace pseudonymisation
