// The assistant's settings: where the local assistant answers, which model it
// runs and how the judges use it. One JugeLocal record, kept in
// `juge-local.json` in the application data folder; every path by which
// settings enter the program (the file, the settings commands) goes through
// valider_reglage_juge. Nothing is kept in memory: each user reads the file
// when it needs the settings, so a saved change takes effect at the next run.
// Also the answers of the probe and the autodetection (reglages/sonde.hpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "json/enregistrement.hpp"
#include "json/json.hpp"
#include "plateforme/donnees_application.hpp"
#include "plateforme/fichiers.hpp"

namespace pseudonymisation::reglages {

// The answer budget of each question to the judge, when `max_jetons` is
// absent: LLM_MAX_JETONS, then 512. Absent `effort`: the server's default.
// Absent `paralleles`: 8 questions at once.
struct JugeLocal {
  std::string endpoint;  // "http://127.0.0.1:1234/v1"
  std::string modele;    // as the server lists it; empty while none is chosen
  std::string logiciel;  // "lmstudio", "ollama" or "autre"
  std::optional<std::uint32_t> max_jetons;
  std::optional<std::string> effort;            // "low", "medium" or "high"
  std::optional<std::uint32_t> paralleles;      // 1 to 16
  std::vector<std::string> modeles_decouverts;  // found by the last probe; sorted, without repetition
  friend bool operator==(const JugeLocal&, const JugeLocal&) = default;
};

struct ResultatSonde {
  bool joignable = false;            // the list request was answered with status 200
  std::vector<std::string> modeles;  // sorted, without repetition
  std::string message;               // for the user
  friend bool operator==(const ResultatSonde&, const ResultatSonde&) = default;
};

struct DetectionAssistants {
  bool lmstudio = false;
  bool ollama = false;
  friend bool operator==(const DetectionAssistants&, const DetectionAssistants&) = default;
};

JugeLocal reglage_par_defaut();

// The path of juge-local.json in the application data folder, which is
// created with its missing parents (depot::dossier_donnees and its sentences).
tl::expected<std::filesystem::path, std::string> chemin_reglage_juge(
    DonneesApplication& application, Fichiers& fichiers = fichiers_du_systeme());

// The checked settings of the file, or the defaults when there is no file
// (nothing is written then).
tl::expected<JugeLocal, std::string> lire_reglage_juge(DonneesApplication& application,
                                                       Fichiers& fichiers = fichiers_du_systeme());

// Trims, infers the kind of server, normalises the effort and the discovered
// models, and refuses out-of-range values with the sentence the user reads.
// An empty model name passes.
tl::expected<JugeLocal, std::string> valider_reglage_juge(JugeLocal juge);

// Writes the record over juge-local.json (pretty-printed, through a temporary
// sibling): a failed write leaves the previous file whole.
tl::expected<void, std::string> enregistrer_reglage_juge(DonneesApplication& application,
                                                         const JugeLocal& juge,
                                                         Fichiers& fichiers = fichiers_du_systeme());

}  // namespace pseudonymisation::reglages

namespace pseudonymisation {

template <>
struct EnregistrementJson<reglages::JugeLocal> {
  using J = reglages::JugeLocal;
  static constexpr std::string_view nom = "JugeLocal";
  static constexpr bool toutes_les_cles = true;
  static constexpr auto champs = std::tuple{requis("endpoint", &J::endpoint),
                                            requis("modele", &J::modele),
                                            defaut("logiciel", &J::logiciel),
                                            defaut("max_jetons", &J::max_jetons, Ecriture::NullSiAbsent),
                                            defaut("effort", &J::effort, Ecriture::NullSiAbsent),
                                            defaut("paralleles", &J::paralleles, Ecriture::NullSiAbsent),
                                            defaut("modeles_decouverts", &J::modeles_decouverts)};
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
