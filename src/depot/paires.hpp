// Return pairs: each substitute that a copy shows, tied to the real text it
// replaced and to the code it was replaced under. Restitution applies them
// first, so that every name and identifier comes back exactly as it stood in
// the source. They are computed from the store's replacement maps and kept,
// merged, in the package of the copies folder (paires.chiffree).
#pragma once

#include <compare>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "depot/depot.hpp"
#include "json/json.hpp"
#include "modele/envois.hpp"
#include "modele/table.hpp"

namespace pseudonymisation::depot {

// Triples are compared whole: equal when their three texts are equal byte for byte.
struct PaireRetour {
  std::string substitut;     // as written in the pseudonymised text
  std::string forme_reelle;  // the source text it replaced
  std::string code;          // the entry's code, or a pattern's code ("tel", "mail"…)
  friend auto operator<=>(const PaireRetour&, const PaireRetour&) = default;
};

// One triple per replaced span of each document, in document order and, within
// a document, in ascending `ordre`; a span whose real form is empty, or equal
// to its substitute, gives none. Nothing is sorted or de-duplicated.
//
// Only the substitute the map recorded is used: a replacement without one
// gives no triple, restitution then relying on the table's own surfaces.
std::vector<PaireRetour> calculer_paires(
    const std::vector<std::pair<std::string, std::vector<Remplacement>>>& documents,
    const TableCorrespondance& table);

// The pairs of the stored maps of the given documents only (by id): a store
// also holds documents of other folders, whose real forms must never reach
// this folder's package. The maps are copied under the store's lock and the
// pairs computed after it is released.
std::vector<PaireRetour> paires_de_retour_du_depot(const Depot& depot, const TableCorrespondance& table,
                                                   const std::set<std::string>& documents);

}  // namespace pseudonymisation::depot

namespace pseudonymisation::json {

template <>
struct UpletJson<depot::PaireRetour> {
  using P = depot::PaireRetour;
  static constexpr auto membres = std::tuple{&P::substitut, &P::forme_reelle, &P::code};
};

}  // namespace pseudonymisation::json
