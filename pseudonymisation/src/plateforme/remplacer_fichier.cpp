/*
 * Replaces a file in three steps: the bytes are written durably to a temporary, the temporary is
 * renamed onto the target, and the target's folder is synced. The target only changes at the
 * rename, after every byte is written. Each failure names its step, and a temporary that was not
 * put in place is removed.
 */
#include "plateforme/fichiers.hpp"

namespace pseudonymisation {

tl::expected<void, EchecRemplacement> remplacer_fichier(Fichiers& fichiers,
                                                        const std::filesystem::path& cible,
                                                        const std::filesystem::path& temporaire,
                                                        std::string_view octets, ModePose mode) {
  if (auto ecrit = fichiers.ecrire_durable(temporaire, octets); !ecrit) {
    (void)fichiers.supprimer(temporaire);
    return tl::unexpected(EchecRemplacement{EtapeRemplacement::Ecriture, ecrit.error()});
  }
  if (mode == ModePose::SansRemplacer) {
    auto pose = fichiers.renommer_sans_remplacer(temporaire, cible);
    // false means the target was already there; the temporary is removed both then and when the
    // rename itself fails.
    if (!pose || !*pose) (void)fichiers.supprimer(temporaire);
    if (!pose) return tl::unexpected(EchecRemplacement{EtapeRemplacement::Pose, pose.error()});
    if (!*pose) {
      return tl::unexpected(
          EchecRemplacement{EtapeRemplacement::CibleOccupee, {cible.string() + " existe déjà"}});
    }
  } else if (auto pose = fichiers.renommer(temporaire, cible); !pose) {
    // A POSIX rename replaces the target atomically, so the target is never
    // removed first: a failed rename leaves the previous state whole.
    (void)fichiers.supprimer(temporaire);
    return tl::unexpected(EchecRemplacement{EtapeRemplacement::Pose, pose.error()});
  }
  // A bare name such as "rapport.txt" syncs the current folder.
  const auto dossier = cible.has_parent_path() ? cible.parent_path() : std::filesystem::path(".");
  // Here the new file is already in place; the failure only says its folder entry was not
  // confirmed on disk.
  if (auto synchro = fichiers.synchroniser_dossier(dossier); !synchro) {
    return tl::unexpected(EchecRemplacement{EtapeRemplacement::Synchronisation, synchro.error()});
  }
  return {};
}

}  // namespace pseudonymisation
