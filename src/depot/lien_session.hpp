// The session link: the source last worked on and the pass-phrase table of its
// copies folder, so that the work can be picked up after a restart. It lives
// beside the store, in the application data folder, because like the store it
// is this machine's own state: nothing of it travels with a copies folder.
//
// The commands write it whenever the source or the package table changes,
// read it back when the session knows no source yet, and erase it on "Nouveau
// traitement". Every failure is one French sentence; callers hold the host
// state's lock for the writes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <tl/expected.hpp>

#include "json/json.hpp"
#include "plateforme/donnees_application.hpp"
#include "plateforme/fichiers.hpp"

namespace pseudonymisation::depot {

struct LienSession {
  std::optional<std::filesystem::path> chemin_source;
  std::optional<std::filesystem::path> chemin_table_paquet;  // the table.chiffree of its copies folder
  friend bool operator==(const LienSession&, const LienSession&) = default;
};

// The application data folder, created with its missing parents:
// "répertoire de données : {}" when it cannot be known, "création du
// répertoire : {}" when it cannot be created.
tl::expected<std::filesystem::path, std::string> dossier_donnees(DonneesApplication& application,
                                                                 Fichiers& fichiers = fichiers_du_systeme());

// No link when session_lien.json is missing, unreadable or not a link: only
// the data folder can make the reading fail.
tl::expected<std::optional<LienSession>, std::string> lire_lien_session(
    DonneesApplication& application, Fichiers& fichiers = fichiers_du_systeme());

// Replaces session_lien.json durably through session_lien.json.tmp; a failure
// leaves the previous link whole.
tl::expected<void, std::string> poser_lien_session(DonneesApplication& application, const LienSession& lien,
                                                   Fichiers& fichiers = fichiers_du_systeme());

// Erasing a link that does not exist succeeds.
tl::expected<void, std::string> effacer_lien_session(DonneesApplication& application,
                                                     Fichiers& fichiers = fichiers_du_systeme());

}  // namespace pseudonymisation::depot

namespace pseudonymisation {

// Both keys always written, null when absent; a missing key reads as absent.
template <>
struct EnregistrementJson<depot::LienSession> {
  using L = depot::LienSession;
  static constexpr std::string_view nom = "LienSession";
  static constexpr auto champs = std::tuple{
      facultatif("chemin_source", &L::chemin_source, Ecriture::NullSiAbsent),
      facultatif("chemin_table_paquet", &L::chemin_table_paquet, Ecriture::NullSiAbsent),
  };
};

}  // namespace pseudonymisation
