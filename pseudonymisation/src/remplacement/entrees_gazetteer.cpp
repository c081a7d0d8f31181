/*
 * Copies each table entry's code, real forms, doubtful forms and category into one gazetteer
 * entry, in table order, with the space reserved beforehand.
 */
#include "remplacement/entrees_gazetteer.hpp"

namespace pseudonymisation {

std::vector<EntreeGazetteer> entrees_gazetteer(const std::vector<EntreeCorrespondance>& entrees) {
  std::vector<EntreeGazetteer> copies;
  copies.reserve(entrees.size());
  for (const EntreeCorrespondance& entree : entrees) {
    copies.push_back({entree.code, entree.formes_reelles, entree.formes_douteuses, entree.categorie});
  }
  return copies;
}

}  // namespace pseudonymisation
