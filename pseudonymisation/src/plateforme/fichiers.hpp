// The file system as the engine and the application use it for state files.
// One implementation per platform (fichiers_linux.cpp); tests substitute a
// fake to provoke a failing write or rename.
//
// Contract: every operation reports a failure as ErreurSysteme (the cause as
// the system words it) and never throws. Safe to call from several threads on
// different paths.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

namespace pseudonymisation {

struct ErreurSysteme {
  std::string cause;
};

template <class T>
using ResultatSysteme = tl::expected<T, ErreurSysteme>;

enum class NatureChemin : std::uint8_t { Absent, Fichier, Dossier, Autre };

struct EntreeDossier {
  std::filesystem::path chemin;  // the folder joined with the entry's name
  // Of the entry itself: a symbolic link is Autre whatever it points at, and
  // so is an entry whose metadata cannot be read.
  NatureChemin nature;
};

class Fichiers {
 public:
  virtual ~Fichiers() = default;

  // The whole file. Anything but a regular file (a FIFO, a device, a socket,
  // a folder), reached directly or through a link, is refused at once and
  // never waited on.
  virtual ResultatSysteme<std::string> lire(const std::filesystem::path& chemin) = 0;
  virtual bool existe(const std::filesystem::path& chemin) = 0;
  // Whether something stands at `chemin` (a link is not followed), telling
  // absence apart from a failure to look: a caller that would otherwise start
  // afresh over an existing file needs the difference. The default knows only
  // existe(), for fakes that do not care.
  virtual ResultatSysteme<bool> presence(const std::filesystem::path& chemin) { return existe(chemin); }
  // Creates the folder with every missing parent, each one open to its owner
  // only (0700: they hold the documents' texts); an existing folder is fine
  // and keeps its permissions.
  virtual ResultatSysteme<void> creer_dossiers(const std::filesystem::path& dossier);
  // Creates `chemin` afresh (replacing a stale file of that name, never
  // following a link), readable and writable by the owner only, writes the
  // bytes and flushes them to the disk before answering.
  virtual ResultatSysteme<void> ecrire_durable(const std::filesystem::path& chemin,
                                               std::string_view octets) = 0;
  // Atomically puts `de` in place of `vers` (the previous `vers` stays whole on failure).
  virtual ResultatSysteme<void> renommer(const std::filesystem::path& de,
                                         const std::filesystem::path& vers) = 0;
  // Puts `de` at `vers` only if nothing stands there, in one step: false when
  // something does (`de` then stays where it was), so that a file that
  // appears meanwhile is never replaced. The default, for fakes, looks, then
  // renames; the system's own implementation cannot be raced.
  virtual ResultatSysteme<bool> renommer_sans_remplacer(const std::filesystem::path& de,
                                                        const std::filesystem::path& vers);
  virtual ResultatSysteme<void> supprimer(const std::filesystem::path& chemin) = 0;
  // Makes a rename inside `dossier` durable.
  virtual ResultatSysteme<void> synchroniser_dossier(const std::filesystem::path& dossier) = 0;

  // What stands at `chemin`, links followed (a link to a folder is a folder,
  // a dangling link is absent). The defaults below serve every platform
  // through std::filesystem; fakes override them to provoke a failure.
  virtual ResultatSysteme<NatureChemin> nature(const std::filesystem::path& chemin);
  // The absolute form of an existing path, without links, "." or "..".
  virtual ResultatSysteme<std::filesystem::path> canonique(const std::filesystem::path& chemin);
  // The process's current folder, against which relative paths are resolved.
  virtual ResultatSysteme<std::filesystem::path> repertoire_courant();
  // The entries of a folder in the order the system lists them, without "."
  // and "..", nothing filtered nor sorted. Fails only when the folder cannot
  // be opened; should the listing break off, what was listed is kept.
  virtual ResultatSysteme<std::vector<EntreeDossier>> lister_dossier(const std::filesystem::path& dossier);
};

// The process's real file system.
Fichiers& fichiers_du_systeme();

// Where a replacement failed. After a failed Synchronisation the new file is
// already in place but may not survive a power cut. CibleOccupee: a file put
// without replacing found its target taken, and nothing was replaced.
enum class EtapeRemplacement { Ecriture, Pose, Synchronisation, CibleOccupee };

// Whether the file put in place may replace what stands at its target.
enum class ModePose { Remplacer, SansRemplacer };

struct EchecRemplacement {
  EtapeRemplacement etape;
  ErreurSysteme erreur;
};

// The one sequence every state file follows: write the temporary sibling
// durably, rename it over the target (or, SansRemplacer, onto a free target
// only), sync the folder. On failure the temporary file is removed and the
// previous target is left exactly as it was.
tl::expected<void, EchecRemplacement> remplacer_fichier(Fichiers& fichiers,
                                                        const std::filesystem::path& cible,
                                                        const std::filesystem::path& temporaire,
                                                        std::string_view octets,
                                                        ModePose mode = ModePose::Remplacer);

}  // namespace pseudonymisation
