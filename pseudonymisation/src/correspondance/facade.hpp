// The table under human review, as the application keeps it between commands.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "modele/table.hpp"

namespace pseudonymisation {

struct FacadeCorrespondance {
  TableCorrespondance table;
  // For each contested spelling made by the preparation, the codes that claimed it.
  std::vector<std::vector<std::string>> groupes;
  std::string dossier;                         // selects the key of the table file
  std::filesystem::path chemin;                // the key-file of the table
  std::vector<DerogationSegment> derogations;  // the review's working list
  std::vector<std::pair<std::string, std::string>> alertes_proches;
};

}  // namespace pseudonymisation
