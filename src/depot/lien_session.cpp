/*
 * Reads, writes and erases the session link file in the application data folder. Each entry point
 * first resolves that folder through dossier_donnees, which also creates it, so folder trouble is
 * the one error every operation can report. Writing checks that both optional paths are valid
 * UTF-8 before serializing. It then replaces the file through a sibling temporary with
 * remplacer_fichier and maps the failed step to one of two French sentences.
 */
#include "depot/lien_session.hpp"

#include <fmt/format.h>

#include "unicode/utf8.hpp"

namespace pseudonymisation::depot {

namespace {

constexpr std::string_view nom_du_lien = "session_lien.json";

// An absent path passes; a present one is checked on the bytes of its UTF-8 form with
// est_utf8_valide.
bool chemin_utf8(const std::optional<std::filesystem::path>& chemin) {
  if (!chemin) return true;
  const std::u8string texte = chemin->u8string();
  return est_utf8_valide(std::string_view(reinterpret_cast<const char*>(texte.data()), texte.size()));
}

}  // namespace

tl::expected<std::filesystem::path, std::string> dossier_donnees(DonneesApplication& application,
                                                                 Fichiers& fichiers) {
  auto dossier = application.dossier_donnees();
  if (!dossier) return tl::unexpected(fmt::format("répertoire de données : {}", dossier.error().cause));
  if (auto cree = fichiers.creer_dossiers(*dossier); !cree) {
    return tl::unexpected(fmt::format("création du répertoire : {}", cree.error().cause));
  }
  return std::move(*dossier);
}

tl::expected<std::optional<LienSession>, std::string> lire_lien_session(DonneesApplication& application,
                                                                        Fichiers& fichiers) {
  auto dossier = dossier_donnees(application, fichiers);
  if (!dossier) return tl::unexpected(std::move(dossier.error()));
  auto octets = fichiers.lire(*dossier / nom_du_lien);
  // Any read failure, a missing file included, becomes no link rather than an error.
  if (!octets) return std::nullopt;
  auto lien = lire_json<LienSession>(*octets);
  if (!lien) return std::nullopt;
  return std::move(*lien);
}

tl::expected<void, std::string> poser_lien_session(DonneesApplication& application, const LienSession& lien,
                                                   Fichiers& fichiers) {
  auto dossier = dossier_donnees(application, fichiers);
  if (!dossier) return tl::unexpected(std::move(dossier.error()));
  // Checked before anything is serialized or written, so an invalid path never reaches disk and
  // the previous link stays as it was.
  if (!chemin_utf8(lien.chemin_source) || !chemin_utf8(lien.chemin_table_paquet)) {
    return tl::unexpected(
        std::string("sérialisation du lien de session : path contains invalid UTF-8 characters"));
  }
  const std::string octets = ecrire_json(lien, Forme::Indentee);
  const std::filesystem::path cible = *dossier / nom_du_lien;
  // The temporary is session_lien.json.tmp in the same folder as the target, so the final rename
  // stays within one directory.
  auto pose =
      remplacer_fichier(fichiers, cible, std::filesystem::path(cible).replace_extension("json.tmp"), octets);
  if (pose) return {};
  // A POSIX rename replaces the link atomically: the previous file is never
  // removed first, so there is no separate failure of its removal.
  const auto& [etape, erreur] = pose.error();
  // Only a write failure gets its own sentence; the rename, an occupied target and the folder sync
  // are all reported as a failed placing.
  if (etape == EtapeRemplacement::Ecriture) {
    return tl::unexpected(fmt::format("écriture du lien de session : {}", erreur.cause));
  }
  return tl::unexpected(fmt::format("pose du lien de session : {}", erreur.cause));
}

tl::expected<void, std::string> effacer_lien_session(DonneesApplication& application, Fichiers& fichiers) {
  auto dossier = dossier_donnees(application, fichiers);
  if (!dossier) return tl::unexpected(std::move(dossier.error()));
  if (auto efface = fichiers.supprimer(*dossier / nom_du_lien); !efface) {
    return tl::unexpected(fmt::format("effacement du lien de session : {}", efface.error().cause));
  }
  return {};
}

}  // namespace pseudonymisation::depot
