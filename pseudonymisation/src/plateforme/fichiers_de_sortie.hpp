// The file system as the output guard sees it: where the process stands, the
// canonical form of a path, the identity of a file, and writing a document
// without following a link. One implementation per platform
// (fichiers_de_sortie_linux.cpp); tests substitute a fake to provoke a failure.
//
// Contract: every operation reports a failure as ErreurSysteme, whose cause is
// the system's description alone (the caller says what failed), and never
// throws. Safe to call from several threads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "plateforme/fichiers.hpp"

namespace pseudonymisation {

// Two paths with the same identity name one file, whatever links lead to it.
struct IdentiteFichier {
  std::uint64_t peripherique = 0;
  std::uint64_t noeud = 0;

  friend bool operator==(const IdentiteFichier&, const IdentiteFichier&) = default;
};

class FichiersDeSortie {
 public:
  virtual ~FichiersDeSortie() = default;

  virtual ResultatSysteme<std::filesystem::path> repertoire_courant() = 0;
  // The absolute path of an existing file or folder with every link resolved
  // and no "." or ".." left; fails when the path does not exist (yet).
  virtual ResultatSysteme<std::filesystem::path> chemin_canonique(const std::filesystem::path& chemin) = 0;
  // The file that `chemin` names, links followed; nothing when nothing stands there.
  virtual ResultatSysteme<std::optional<IdentiteFichier>> identite(const std::filesystem::path& chemin) = 0;
  // Opens `chemin` for writing without following a link in its last
  // component, creating it when absent. When the file opened is one of
  // `intouchables`, it is closed untouched and the answer is false; otherwise
  // it is truncated, receives every byte, is closed, and the answer is true.
  virtual ResultatSysteme<bool> ecrire_sauf(const std::filesystem::path& chemin, std::string_view octets,
                                            std::span<const IdentiteFichier> intouchables) = 0;
};

// The process's real file system.
FichiersDeSortie& fichiers_de_sortie_du_systeme();

}  // namespace pseudonymisation
