#include "unicode/lignes.hpp"

#include <algorithm>

namespace pseudonymisation::unicode {

std::vector<std::string_view> lignes_du_texte(std::string_view texte) {
  std::vector<std::string_view> lignes;
  while (!texte.empty()) {
    const std::size_t fin = texte.find('\n');
    std::string_view ligne = texte.substr(0, fin);
    if (fin != std::string_view::npos && ligne.ends_with('\r')) ligne.remove_suffix(1);
    lignes.push_back(ligne);
    if (fin == std::string_view::npos) break;
    texte.remove_prefix(fin + 1);
  }
  return lignes;
}

std::vector<std::string_view> lignes_non_vides(std::string_view texte) {
  std::vector<std::string_view> lignes = lignes_du_texte(texte);
  std::erase_if(lignes, [](std::string_view l) { return l.empty(); });
  return lignes;
}

}  // namespace pseudonymisation::unicode
