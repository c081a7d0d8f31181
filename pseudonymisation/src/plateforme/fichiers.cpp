/*
 * Default Fichiers operations built on the error-code forms of std::filesystem, so they report
 * failures as ErreurSysteme values instead of throwing. Platforms and fakes that do not override
 * them use these.
 */
#include <system_error>

#include "plateforme/fichiers.hpp"

namespace pseudonymisation {

// Rebuilds the path one component at a time: for /a/b it checks /, /a, then /a/b. A missing folder
// is created and then set to owner_all. An existing folder is skipped, so its permissions stay as
// they were.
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
  // A failure to look is passed on rather than taken as absence, so vers is never replaced on a
  // guess.
  auto present = presence(vers);
  if (!present) return tl::unexpected(present.error());
  if (*present) return false;
  if (auto r = renommer(de, vers); !r) return tl::unexpected(r.error());
  return true;
}

ResultatSysteme<NatureChemin> Fichiers::nature(const std::filesystem::path& chemin) {
  std::error_code erreur;
  const auto etat = std::filesystem::status(chemin, erreur);
  // Tested before erreur because status may also set the error code for a missing path. Absence is
  // an answer here, not a failure.
  if (etat.type() == std::filesystem::file_type::not_found) return NatureChemin::Absent;
  if (erreur) {
    return tl::unexpected(ErreurSysteme{"description de " + chemin.string() + " : " + erreur.message()});
  }
  switch (etat.type()) {
    case std::filesystem::file_type::regular: return NatureChemin::Fichier;
    case std::filesystem::file_type::directory: return NatureChemin::Dossier;
    default: return NatureChemin::Autre;
  }
}

ResultatSysteme<std::filesystem::path> Fichiers::canonique(const std::filesystem::path& chemin) {
  std::error_code erreur;
  auto forme = std::filesystem::canonical(chemin, erreur);
  if (erreur) {
    return tl::unexpected(ErreurSysteme{"forme canonique de " + chemin.string() + " : " + erreur.message()});
  }
  return forme;
}

ResultatSysteme<std::filesystem::path> Fichiers::repertoire_courant() {
  std::error_code erreur;
  auto dossier = std::filesystem::current_path(erreur);
  if (erreur) return tl::unexpected(ErreurSysteme{erreur.message()});
  return dossier;
}

ResultatSysteme<std::vector<EntreeDossier>> Fichiers::lister_dossier(const std::filesystem::path& dossier) {
  std::error_code erreur;
  std::filesystem::directory_iterator entree(dossier, erreur);
  if (erreur) return tl::unexpected(ErreurSysteme{erreur.message()});
  std::vector<EntreeDossier> entrees;
  while (entree != std::filesystem::directory_iterator()) {
    std::error_code erreur_entree;
    const auto type = entree->symlink_status(erreur_entree).type();
    NatureChemin nature = NatureChemin::Autre;
    if (!erreur_entree && type == std::filesystem::file_type::regular) nature = NatureChemin::Fichier;
    if (!erreur_entree && type == std::filesystem::file_type::directory) nature = NatureChemin::Dossier;
    entrees.push_back({entree->path(), nature});
    if (entree.increment(erreur); erreur) break;
  }
  return entrees;
}

}  // namespace pseudonymisation
