// Character folds that build comparison keys out of real text.
#pragma once

#include <string>
#include <string_view>

namespace pseudonymisation {

// The text with every ç replaced by s and every Ç by S: the cedilla must give
// an s before the other accents are dropped.
std::string cedille_en_s(std::string_view texte);

// Appends to `cible` the canonical decomposition of `texte`, combining marks
// dropped, each remaining character replaced by its full lower-case mapping.
void nfd_minuscules_sans_accents(std::string_view texte, std::string& cible);

}  // namespace pseudonymisation
