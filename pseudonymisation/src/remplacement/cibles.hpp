// What the substitution does once the scans have spoken: the mentions and
// identifiers found become targets (an identifier wins over a mention it
// overlaps; pieces of one name are joined), each target gets its substitute,
// and the pseudonymised text is written with one record per replaced span.
// Kept apart from the scans so that this part can be measured on its own.
#pragma once

#include <string_view>
#include <vector>

#include "erreur/erreur.hpp"
#include "gazetteer/mentions.hpp"
#include "modele/table.hpp"
#include "regex_fr/motifs.hpp"
#include "remplacement/substitution.hpp"
#include "scan/index_scan.hpp"
#include "unicode/positions.hpp"

namespace pseudonymisation {

struct TexteARemplacer {
  std::string_view source;
  const IndexPositions& positions;      // of `source`
  const std::vector<Bornes>& segments;  // sorted by (debut, fin), disjoint
  const TableCorrespondance& table;
  const IndexScan& index;
};

// `mentions` and `motifs` in source positions, each sorted by debut; the
// identifiers pairwise disjoint. Fills every field of the answer but
// `motifs_a_cheval`.
Resultat<TexteSubstitue> remplacer_cibles(const TexteARemplacer& texte, std::vector<Mention> mentions,
                                          const std::vector<MotifTrouve>& motifs);

}  // namespace pseudonymisation
