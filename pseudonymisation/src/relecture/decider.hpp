// Applying a reviewer's decision to the table under review. Every change of a
// pseudonym, gender, sector or spelling takes the validation away first, even
// when it then fails; the decisions on segments leave it alone.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "correspondance/facade.hpp"
#include "erreur/erreur.hpp"
#include "modele/documents.hpp"
#include "modele/stockage.hpp"
#include "modele/table.hpp"
#include "relecture/decision.hpp"

namespace pseudonymisation {

// Attester is refused: only attester_relecture may store the proof of review.
Resultat<void> decider(FacadeCorrespondance& facade, Stockage& stockage, DecisionRelecture decision);

Resultat<void> appliquer_decision(Stockage& stockage, TableCorrespondance& table, DecisionRelecture decision,
                                  std::vector<DerogationSegment>& derogations);

// The segment of that order in the document; SegmentIntrouvable otherwise.
Resultat<SegmentSource> trouver_segment(Stockage& stockage, std::string_view document_id,
                                        std::uint64_t ordre);

}  // namespace pseudonymisation
