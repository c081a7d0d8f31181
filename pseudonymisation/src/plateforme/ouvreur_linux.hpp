// The Linux opener over given programs and folders, so that tests can see
// which helper it starts with which arguments. Internal to the platform layer
// and its tests.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "plateforme/ouvreur.hpp"
#include "plateforme/programmes.hpp"

namespace pseudonymisation {

struct DossiersDuBureau {
  // Where the desktop's helpers (gio, xdg-open, gdbus, dbus-send) are looked
  // for, in order: system folders only, never PATH.
  std::vector<std::filesystem::path> outils{"/usr/bin", "/bin"};
  // Where application entries ("<nom>.desktop") are looked for, in order.
  std::vector<std::filesystem::path> applications;
};

// The folders of this session: the applications of $XDG_DATA_HOME (or
// ~/.local/share), then of each folder of $XDG_DATA_DIRS (or /usr/local/share
// and /usr/share).
DossiersDuBureau dossiers_du_bureau();

std::unique_ptr<Ouvreur> ouvreur_linux(Programmes& programmes, DossiersDuBureau dossiers);

// "file://" and the absolute path with every byte but the unreserved ones
// and "/" percent-encoded: no quotation mark or comma is left in it, so it
// travels safely inside the D-Bus helpers' argument syntax.
std::string uri_de_fichier(const std::filesystem::path& absolu);

}  // namespace pseudonymisation
