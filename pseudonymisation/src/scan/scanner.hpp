// The residual-identity scan: the last guard before a text leaves the
// machine. It reports whatever is left of the table's real spellings and of
// French identifiers in a text that should be free of them.
#pragma once

#include <string_view>
#include <vector>

#include "hotes/decisions.hpp"
#include "scan/constat.hpp"
#include "scan/index_scan.hpp"

namespace pseudonymisation {

// Findings sorted by (debut, fin), each span once. Without decisions
// (`decisions` null) every site that is not one of our own substitutes is
// reported; with them, kept sites and everything inside their address are not.
// Never fails.
std::vector<Constat> scanner_texte(const IndexScan& index, std::string_view texte,
                                   const DecisionsHotes* decisions = nullptr);

}  // namespace pseudonymisation
