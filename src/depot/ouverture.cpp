#include <fmt/format.h>

#include "depot/depot.hpp"

namespace pseudonymisation::depot {

tl::expected<std::unique_ptr<Depot>, std::string> ouvrir_depot(const std::filesystem::path& dossier,
                                                               Fichiers& fichiers, Horloge& horloge) {
  if (auto cree = fichiers.creer_dossiers(dossier); !cree) {
    return tl::unexpected(fmt::format("création du dépôt : {}", cree.error().cause));
  }
  const std::filesystem::path chemin = dossier / "etat.json";
  const std::filesystem::path temporaire = std::filesystem::path(chemin).replace_extension("json.tmp");

  // A file that cannot even be described might exist: starting empty would
  // let the next save replace it, so the opening fails instead.
  auto present = fichiers.presence(chemin);
  if (!present) return tl::unexpected(fmt::format("lecture du dépôt : {}", present.error().cause));
  Contenu contenu;
  if (*present) {
    auto lu = lire_contenu(fichiers, chemin);
    if (!lu) return tl::unexpected(lu.error());
    contenu = std::move(*lu);
  } else {
    auto temporaire_present = fichiers.presence(temporaire);
    if (!temporaire_present) {
      return tl::unexpected(fmt::format("lecture du dépôt : {}", temporaire_present.error().cause));
    }
    if (*temporaire_present) {
      // A save interrupted before its rename left only the temporary file: it is the latest content.
      auto lu = lire_contenu(fichiers, temporaire);
      if (!lu) return tl::unexpected(lu.error());
      auto reprise = fichiers.renommer(temporaire, chemin);
      if (reprise) reprise = fichiers.synchroniser_dossier(dossier);
      if (!reprise) {
        return tl::unexpected(fmt::format("reprise du dépôt temporaire : {}", reprise.error().cause));
      }
      contenu = std::move(*lu);
    }
  }
  return std::unique_ptr<Depot>(new Depot(chemin, std::move(contenu), fichiers, horloge));
}

}  // namespace pseudonymisation::depot
