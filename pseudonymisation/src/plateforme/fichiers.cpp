#include <system_error>

#include "plateforme/fichiers.hpp"

namespace pseudonymisation {

ResultatSysteme<void> Fichiers::creer_dossiers(const std::filesystem::path& dossier) {
  std::error_code erreur;
  std::filesystem::create_directories(dossier, erreur);
  if (erreur) {
    return tl::unexpected(ErreurSysteme{"création de " + dossier.string() + " : " + erreur.message()});
  }
  return {};
}

}  // namespace pseudonymisation
