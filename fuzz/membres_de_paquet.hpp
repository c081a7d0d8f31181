// Shared by the targets that mutate the XML members of real packages: the
// input is the members' texts separated by NUL bytes (XML never holds one),
// each put under the next name of the package's list, then zipped as a
// producer would. Compressed bytes would make every mutation noise; the
// members' text is where the readers' paths branch.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ingestion/archive_zip.hpp"

namespace fuzz {

// The package holding `entree`'s parts under `noms` (an extra part is
// dropped, a missing one left out), after the `fixes` members that every
// package of the kind carries; empty when zipping fails.
inline std::string paquet_de_membres(std::string_view entree, const std::vector<std::string_view>& noms,
                                     const std::vector<pseudonymisation::MembreArchive>& fixes = {}) {
  std::vector<pseudonymisation::MembreArchive> membres = fixes;
  std::size_t debut = 0;
  for (const std::string_view nom : noms) {
    if (debut > entree.size()) break;
    const std::size_t fin = std::min(entree.find('\0', debut), entree.size());
    membres.push_back({std::string(nom), std::string(entree.substr(debut, fin - debut))});
    debut = fin + 1;
  }
  return pseudonymisation::ecrire_archive_zip(membres).value_or(std::string());
}

}  // namespace fuzz
