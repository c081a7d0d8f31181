#include <system_error>

#include "plateforme/fichiers.hpp"

namespace pseudonymisation {

ResultatSysteme<void> Fichiers::creer_dossiers(const std::filesystem::path& dossier) {
  namespace fs = std::filesystem;
  std::error_code erreur;
  fs::path chemin;
  for (const fs::path& partie : dossier) {
    chemin /= partie;
    if (fs::is_directory(chemin, erreur)) continue;
    if (fs::create_directory(chemin, erreur)) {
      fs::permissions(chemin, fs::perms::owner_all, fs::perm_options::replace, erreur);
    }
    if (erreur) {
      return tl::unexpected(ErreurSysteme{"création de " + dossier.string() + " : " + erreur.message()});
    }
  }
  return {};
}

ResultatSysteme<bool> Fichiers::renommer_sans_remplacer(const std::filesystem::path& de,
                                                        const std::filesystem::path& vers) {
  auto present = presence(vers);
  if (!present) return tl::unexpected(present.error());
  if (*present) return false;
  if (auto r = renommer(de, vers); !r) return tl::unexpected(r.error());
  return true;
}

}  // namespace pseudonymisation
