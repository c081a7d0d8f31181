// Putting an encrypted file in place: the bytes go to a temporary sibling
// first, so a failed write never damages the file it was to replace.
#pragma once

#include <filesystem>
#include <string_view>

#include "erreur/erreur.hpp"
#include "plateforme/fichiers.hpp"

namespace pseudonymisation::correspondance {

// The target with its extension replaced by "chiffree.en-cours" (a name
// without a dot gets ".chiffree.en-cours"): one temporary name per target.
std::filesystem::path chemin_temporaire(const std::filesystem::path& cible);

// What the file is, in the refusal texts: the table or a secret.
enum class NatureFichier { Table, Secret };

Resultat<void> poser_fichier_chiffre(plateforme::Fichiers& fichiers, const std::filesystem::path& cible,
                                     std::string_view octets, NatureFichier nature);

}  // namespace pseudonymisation::correspondance
