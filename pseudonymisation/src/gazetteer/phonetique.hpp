// French phonetic key of a word or of a normalised form. Keys computed here are
// compared with keys stored in other parts of the system: the rules and their
// order are fixed.
#pragma once

#include <string>
#include <string_view>

namespace pseudonymisation {

// Computed on the argument exactly as passed (callers pass comparison forms or
// their words); a form of several words gives the key of its letters run
// together. Empty when the argument holds no ASCII letter.
std::string cle_phonetique(std::string_view mot);

// The same key written into `cle`, whatever it held: a buffer kept from call to
// call is not reallocated once it has held a key as long (arguments of a few
// hundred bytes are worked on the stack).
void ecrire_cle_phonetique(std::string_view mot, std::string& cle);

}  // namespace pseudonymisation
