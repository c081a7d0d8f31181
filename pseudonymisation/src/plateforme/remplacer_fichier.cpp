#include "plateforme/fichiers.hpp"

namespace pseudonymisation {

namespace {

template <class Ecrire>
tl::expected<void, EchecRemplacement> remplacer(Fichiers& fichiers, const std::filesystem::path& cible,
                                                const std::filesystem::path& temporaire, Ecrire&& ecrire,
                                                ModePose mode) {
  if (auto ecrit = ecrire(); !ecrit) {
    (void)fichiers.supprimer(temporaire);
    return tl::unexpected(EchecRemplacement{EtapeRemplacement::Ecriture, ecrit.error()});
  }
  if (mode == ModePose::SansRemplacer) {
    auto pose = fichiers.renommer_sans_remplacer(temporaire, cible);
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
  const auto dossier = cible.has_parent_path() ? cible.parent_path() : std::filesystem::path(".");
  if (auto synchro = fichiers.synchroniser_dossier(dossier); !synchro) {
    return tl::unexpected(EchecRemplacement{EtapeRemplacement::Synchronisation, synchro.error()});
  }
  return {};
}

}  // namespace

tl::expected<void, EchecRemplacement> remplacer_fichier(Fichiers& fichiers,
                                                        const std::filesystem::path& cible,
                                                        const std::filesystem::path& temporaire,
                                                        std::string_view octets, ModePose mode) {
  return remplacer(
      fichiers, cible, temporaire, [&] { return fichiers.ecrire_durable(temporaire, octets); }, mode);
}

tl::expected<void, EchecRemplacement> remplacer_fichier(Fichiers& fichiers,
                                                        const std::filesystem::path& cible,
                                                        const std::filesystem::path& temporaire,
                                                        const ProducteurOctets& produire, ModePose mode) {
  return remplacer(
      fichiers, cible, temporaire, [&] { return fichiers.ecrire_durable_en_flux(temporaire, produire); },
      mode);
}

}  // namespace pseudonymisation
