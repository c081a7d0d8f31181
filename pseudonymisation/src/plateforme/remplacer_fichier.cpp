#include "plateforme/fichiers.hpp"

namespace pseudonymisation {

tl::expected<void, EchecRemplacement> remplacer_fichier(Fichiers& fichiers,
                                                        const std::filesystem::path& cible,
                                                        const std::filesystem::path& temporaire,
                                                        std::string_view octets) {
  if (auto ecrit = fichiers.ecrire_durable(temporaire, octets); !ecrit) {
    (void)fichiers.supprimer(temporaire);
    return tl::unexpected(EchecRemplacement{EtapeRemplacement::Ecriture, ecrit.error()});
  }
  // A POSIX rename replaces the target atomically, so the target is never
  // removed first: a failed rename leaves the previous state whole.
  if (auto pose = fichiers.renommer(temporaire, cible); !pose) {
    (void)fichiers.supprimer(temporaire);
    return tl::unexpected(EchecRemplacement{EtapeRemplacement::Pose, pose.error()});
  }
  const auto dossier = cible.has_parent_path() ? cible.parent_path() : std::filesystem::path(".");
  if (auto synchro = fichiers.synchroniser_dossier(dossier); !synchro) {
    return tl::unexpected(EchecRemplacement{EtapeRemplacement::Synchronisation, synchro.error()});
  }
  return {};
}

}  // namespace pseudonymisation
