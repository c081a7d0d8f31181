// One mention of a table's person or organisation found in a text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gazetteer/appariement.hpp"

namespace pseudonymisation {

struct Mention {
  std::uint64_t debut = 0;  // character positions in the scanned text
  std::uint64_t fin = 0;    // one past the last character
  // As in the `Appariement` that found the mention.
  std::string code;
  std::vector<std::string> codes_candidats;
  double score = 1.0;
  bool ambigu = false;
  bool douteuse = false;
  MethodeAppariement methode = MethodeAppariement::Exacte;
  std::optional<Approche> regle;

  friend bool operator==(const Mention&, const Mention&) = default;
};

Mention mention_de(std::uint64_t debut, std::uint64_t fin, Appariement appariement);

}  // namespace pseudonymisation
