// How every output writer cuts a text into lines.
#pragma once

#include <string_view>
#include <vector>

namespace pseudonymisation {

// Cut at every LF and nowhere else: n LF give n + 1 lines, empty ones
// included (an empty text is one empty line); a CR stays in its line.
inline std::vector<std::string_view> lignes_du_document(std::string_view texte) {
  std::vector<std::string_view> lignes;
  std::size_t debut = 0;
  for (std::size_t lf = texte.find('\n'); lf != std::string_view::npos; lf = texte.find('\n', debut)) {
    lignes.push_back(texte.substr(debut, lf - debut));
    debut = lf + 1;
  }
  lignes.push_back(texte.substr(debut));
  return lignes;
}

}  // namespace pseudonymisation
