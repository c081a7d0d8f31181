// Comparing two answers of the look-up: exactly, scores as doubles, and in a
// readable form for failure messages.
#pragma once

#include <optional>
#include <string>

#include "gazetteer/appariement.hpp"

namespace pseudonymisation {

inline std::string decrire(const std::optional<Appariement>& a) {
  if (!a) return "rien";
  std::string s = a->code + " m" + std::to_string(static_cast<int>(a->methode)) + " r" +
                  (a->regle ? std::to_string(static_cast<int>(*a->regle)) : "-") + " s" +
                  std::to_string(a->score) + (a->ambigu ? " ambigu" : "") + (a->douteuse ? " douteuse" : "");
  for (const std::string& c : a->codes_candidats) s += " " + c;
  return s;
}

inline bool identiques(const std::optional<Appariement>& a, const std::optional<Appariement>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return a->code == b->code && a->codes_candidats == b->codes_candidats && a->score == b->score &&
         a->ambigu == b->ambigu && a->douteuse == b->douteuse && a->methode == b->methode &&
         a->regle == b->regle;
}

}  // namespace pseudonymisation
