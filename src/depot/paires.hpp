// Return pairs: each substitute that a copy shows, tied to the real text it
// replaced and to the code it was replaced under (the triple PaireRetour and
// its JSON form belong to the engine's records). They are computed here from
// the store's replacement maps and kept, merged, in the package of the copies
// folder (paires.chiffree).
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "depot/depot.hpp"
#include "modele/envois.hpp"
#include "modele/envois_json.hpp"
#include "modele/table.hpp"

namespace pseudonymisation::depot {

using pseudonymisation::PaireRetour;

// One triple per replaced span of each document, in document order and, within
// a document, in ascending `ordre`; a span whose real form is empty, or equal
// to its substitute, gives none. Nothing is sorted or de-duplicated.
//
// A replacement that does not record its substitute gets it rebuilt when it
// is an identifier: each document replays, in `ordre`, the pool and the
// collision sets its substitution started with, so the label or fictitious
// value is the one the copy shows. Every identifier and unresolved mention
// takes its turn in that replay, recorded substitute or not, since each one
// moved the numbering and the draws of those after it. A name without its
// substitute gives no triple: restitution then relies on the table's surfaces.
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
