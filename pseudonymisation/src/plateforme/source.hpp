// Reading a source document from the disk: read-only, never modified, never
// held beyond a ceiling. One implementation per platform (source_linux.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "plateforme/fichiers.hpp"

namespace pseudonymisation {

// The file's size as the file system tells it; nothing when it cannot.
std::optional<std::uint64_t> taille_du_fichier(const std::filesystem::path& chemin);

// The file's bytes, but never more than `plafond` + 1 of them: a file that grew
// past the ceiling shows it without being held whole. The error's cause is the
// system's message alone (the caller names the file).
ResultatSysteme<std::string> lire_source_bornee(const std::filesystem::path& chemin, std::size_t plafond);

}  // namespace pseudonymisation
