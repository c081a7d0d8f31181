// The copies folder of a source and the hint kept beside its table.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "plateforme/fichiers.hpp"

namespace pseudonymisation::paquet {

// The name of the copies folder of `source`: its name (or stem, for a file
// with an extension), trimmed, followed by "_fichiers_pseudo".
std::string dossier_copies(const std::filesystem::path& source);

// Beside a file (or beside a path with an extension that is not a folder),
// inside a folder.
std::filesystem::path chemin_dossier_copies(const std::filesystem::path& source);

// The trimmed text of "indice.txt" beside the table; nothing when the file is
// missing, unreadable, not UTF-8 or blank. Never fails.
std::optional<std::string> lire_indice(const std::filesystem::path& chemin_table,
                                       Fichiers& fichiers = fichiers_du_systeme());

}  // namespace pseudonymisation::paquet
