// The assistant's settings as the interface edits them, and the answers of
// the assistant's probe and autodetection. The settings' checks, their file
// and the probes themselves are built on these records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "json/json.hpp"

namespace pseudonymisation::reglages {

struct JugeLocal {
  std::string endpoint;
  std::string modele;
  std::string logiciel;
  std::optional<std::uint32_t> max_jetons;
  std::optional<std::string> effort;
  std::optional<std::uint32_t> paralleles;
  std::vector<std::string> modeles_decouverts;
  friend bool operator==(const JugeLocal&, const JugeLocal&) = default;
};

struct ResultatSonde {
  bool joignable = false;
  std::vector<std::string> modeles;
  std::string message;
  friend bool operator==(const ResultatSonde&, const ResultatSonde&) = default;
};

struct DetectionAssistants {
  bool lmstudio = false;
  bool ollama = false;
  friend bool operator==(const DetectionAssistants&, const DetectionAssistants&) = default;
};

}  // namespace pseudonymisation::reglages

namespace pseudonymisation {

template <>
struct EnregistrementJson<reglages::JugeLocal> {
  using J = reglages::JugeLocal;
  static constexpr std::string_view nom = "JugeLocal";
  static constexpr bool toutes_les_cles = true;
  static constexpr auto champs = std::tuple{
      requis("endpoint", &J::endpoint),
      requis("modele", &J::modele),
      defaut("logiciel", &J::logiciel),
      defaut("max_jetons", &J::max_jetons),
      defaut("effort", &J::effort),
      defaut("paralleles", &J::paralleles),
      defaut("modeles_decouverts", &J::modeles_decouverts),
  };
};

template <>
struct EnregistrementJson<reglages::ResultatSonde> {
  using R = reglages::ResultatSonde;
  static constexpr std::string_view nom = "ResultatSonde";
  static constexpr bool toutes_les_cles = true;
  static constexpr auto champs = std::tuple{requis("joignable", &R::joignable),
                                            requis("modeles", &R::modeles), requis("message", &R::message)};
};

template <>
struct EnregistrementJson<reglages::DetectionAssistants> {
  using D = reglages::DetectionAssistants;
  static constexpr std::string_view nom = "DetectionAssistants";
  static constexpr bool toutes_les_cles = true;
  static constexpr auto champs = std::tuple{requis("lmstudio", &D::lmstudio), requis("ollama", &D::ollama)};
};

}  // namespace pseudonymisation
