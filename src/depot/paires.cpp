#include "depot/paires.hpp"

#include <algorithm>

#include "unicode/positions.hpp"

namespace pseudonymisation::depot {

std::vector<PaireRetour> calculer_paires(
    const std::vector<std::pair<std::string, std::vector<Remplacement>>>& documents,
    const TableCorrespondance& /*table*/) {
  std::vector<PaireRetour> paires;
  for (const auto& [texte, carte] : documents) {
    std::vector<const Remplacement*> dans_l_ordre;
    dans_l_ordre.reserve(carte.size());
    for (const auto& remplacement : carte) dans_l_ordre.push_back(&remplacement);
    std::stable_sort(dans_l_ordre.begin(), dans_l_ordre.end(),
                     [](const Remplacement* a, const Remplacement* b) { return a->ordre < b->ordre; });
    const unicode::IndexPositions positions(texte);
    for (const Remplacement* remplacement : dans_l_ordre) {
      if (remplacement->fin_source <= remplacement->debut_source) continue;
      const std::string_view forme = positions.extrait(remplacement->debut_source, remplacement->fin_source);
      if (forme.empty() || remplacement->substitut.empty() || remplacement->substitut == forme) continue;
      paires.push_back({remplacement->substitut, std::string(forme), remplacement->code});
    }
  }
  return paires;
}

std::vector<PaireRetour> paires_de_retour_du_depot(const Depot& depot, const TableCorrespondance& table,
                                                   const std::set<std::string>& documents) {
  return calculer_paires(depot.cartes_et_textes(documents), table);
}

}  // namespace pseudonymisation::depot
