// A path kept only when the file system can describe what stands there.
#pragma once

#include <filesystem>
#include <optional>

#include "plateforme/fichiers.hpp"

namespace pseudonymisation::depot {

// The path unchanged when its file or folder exists and can be described;
// none otherwise (a failure to look counts as absent). Never fails.
std::optional<std::filesystem::path> chemin_existant(std::optional<std::filesystem::path> chemin,
                                                     Fichiers& fichiers = fichiers_du_systeme());

}  // namespace pseudonymisation::depot
