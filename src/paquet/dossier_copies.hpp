// The copies folder of a source, and the package table that serves a path.
//
// The copies of a source go into a folder named after it, beside a source
// file or inside a source folder; the package that makes restitution possible
// lies in that folder, its table.chiffree first. A user may later point at
// the source, at its folder, at the copies folder or at any file inside it:
// trouver_table_du_paquet finds the one table that serves such a path, and
// refuses to choose between two.
//
// Plain functions over paths: they only read metadata, take no lock, and may
// run while the user types a path.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <tl/expected.hpp>

#include "plateforme/fichiers.hpp"

namespace pseudonymisation::paquet {

inline constexpr std::string_view nom_table_du_paquet = "table.chiffree";

// The name of a path in messages and lists, and the key of a source in the
// numbering of copies: its file name (UTF-8, invalid bytes replaced), or the
// whole path when it has none.
std::string nom_affiche(const std::filesystem::path& chemin);

// "<base>_fichiers_pseudo": the base is the file name of a folder or of a path
// without extension, the stem otherwise, trimmed; "dossier" when nothing is left.
std::string dossier_copies(const std::filesystem::path& source, Fichiers& fichiers = fichiers_du_systeme());

// Beside a file, or beside a path with an extension that is not a folder (a
// file yet to come); inside a folder, or inside a path without extension that
// is not a file.
std::filesystem::path chemin_dossier_copies(const std::filesystem::path& source,
                                            Fichiers& fichiers = fichiers_du_systeme());

// `chemin` when it is absolute, otherwise joined to the current folder
// ("répertoire courant illisible : {}" when that folder cannot be read).
tl::expected<std::filesystem::path, std::string> chemin_absolu(const std::filesystem::path& chemin,
                                                               Fichiers& fichiers = fichiers_du_systeme());

// Whether two paths designate one place: their canonical forms are equal, or,
// when either cannot be made canonical, their components are.
bool meme_emplacement(const std::filesystem::path& a, const std::filesystem::path& b,
                      Fichiers& fichiers = fichiers_du_systeme());

// The table of the one package that serves `chemin` (a file: its own folder,
// then its copies folder; a folder: itself, then its copies folder). Refusals:
// "répertoire courant illisible : {}", "chemin introuvable : {}", "déposez ce
// fichier dans le dossier des copies, puis réessayez." and "plusieurs dossiers
// de copies se présentent — désignez celui des copies, pas un parent ambigu."
tl::expected<std::filesystem::path, std::string> trouver_table_du_paquet(
    const std::filesystem::path& chemin, Fichiers& fichiers = fichiers_du_systeme());

// The lenient form for questions asked while the user types: a path that does
// not exist, or that no package serves, gives nothing; other refusals stay.
tl::expected<std::optional<std::filesystem::path>, std::string> table_du_paquet_si_presente(
    const std::filesystem::path& chemin, Fichiers& fichiers = fichiers_du_systeme());

}  // namespace pseudonymisation::paquet
