/*
 * Builds one comparison form per distinct byte spelling of the text's words and, for each word,
 * the number of its spelling. The map holds views into `texte` and lives only in the constructor.
 */
#include "gazetteer/formes_du_texte.hpp"

#include <unordered_map>

#include "gazetteer/forme.hpp"

namespace pseudonymisation {

FormesDuTexte::FormesDuTexte(std::string_view texte, const std::vector<MotDuTexte>& mots) {
  std::unordered_map<std::string_view, std::uint32_t> par_surface;
  numeros_.reserve(mots.size());
  for (const MotDuTexte& mot : mots) {
    const std::string_view surface = texte.substr(mot.debut_octet, mot.fin_octet - mot.debut_octet);
    // Keyed on the raw bytes: «Paris» and «paris» get two numbers and are both normalised, even
    // though their forms are equal.
    const auto [place, nouvelle] =
        par_surface.try_emplace(surface, static_cast<std::uint32_t>(formes_.size()));
    if (nouvelle) formes_.push_back(normaliser_forme(surface));
    numeros_.push_back(place->second);
  }
}

}  // namespace pseudonymisation
