// The table a person has reviewed and attested: the only input a
// pseudonymisation run accepts.
#pragma once

#include <vector>

#include "modele/table.hpp"

namespace pseudonymisation {

struct TableAttestee {
  TableCorrespondance table;  // validee_le and validee_empreinte set
  std::vector<DerogationSegment> derogations;
  friend bool operator==(const TableAttestee&, const TableAttestee&) = default;
};

}  // namespace pseudonymisation
