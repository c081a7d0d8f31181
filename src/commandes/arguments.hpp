// The records that the interface sends as command arguments, besides the list
// rows of the inventory (inventaire/proposition.hpp) and the assistant's
// settings (reglages/juge_local.hpp). What each value means belongs to the
// command that takes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "json/json.hpp"

namespace pseudonymisation::commandes {

// The user's answer to one residual finding.
struct VerdictSaisi {
  std::uint64_t index = 0;  // the finding's place in the waiting list
  std::string espece;       // "bruit", "bruit-partout", "identite" or "fuite-assumee"
  std::optional<std::string> motif;
  friend bool operator==(const VerdictSaisi&, const VerdictSaisi&) = default;
};

// The user's decision on one web site.
struct DecisionHoteSaisie {
  std::string hote;     // as it was shown
  bool garder = false;  // false: replaced by a fictitious site
  friend bool operator==(const DecisionHoteSaisie&, const DecisionHoteSaisie&) = default;
};

}  // namespace pseudonymisation::commandes

namespace pseudonymisation {

template <>
struct EnregistrementJson<commandes::VerdictSaisi> {
  using V = commandes::VerdictSaisi;
  static constexpr std::string_view nom = "VerdictSaisi";
  // The array form must hold the motive's place, null or not.
  static constexpr auto champs = std::tuple{
      requis("index", &V::index),
      requis("espece", &V::espece),
      facultatif("motif", &V::motif),
  };
};

template <>
struct EnregistrementJson<commandes::DecisionHoteSaisie> {
  using D = commandes::DecisionHoteSaisie;
  static constexpr std::string_view nom = "DecisionHoteSaisie";
  static constexpr auto champs = std::tuple{requis("hote", &D::hote), requis("garder", &D::garder)};
};

}  // namespace pseudonymisation
