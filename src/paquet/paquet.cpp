/*
 * Works out where a source's copies go and reads the hint kept beside a table. dossier_copies
 * picks a base name from the path's shape, consulting the disk only to tell a folder from a file,
 * and chemin_dossier_copies places that folder beside a file or inside a folder. Disk queries pass
 * an error_code, so an unreadable path counts as neither file nor folder instead of throwing.
 */
#include "paquet/paquet.hpp"

#include <system_error>

#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation::paquet {

namespace fs = std::filesystem;

namespace {

// False both for a path that is not a folder and for one whose status cannot be read.
bool est_dossier(const fs::path& chemin) {
  std::error_code ec;
  return fs::is_directory(chemin, ec);
}

bool est_fichier(const fs::path& chemin) {
  std::error_code ec;
  return fs::is_regular_file(chemin, ec);
}

std::string en_utf8_remplace(const fs::path& partie) { return en_utf8(en_points(partie.string())); }

}  // namespace

std::string dossier_copies(const fs::path& source) {
  std::string base;
  // Example: "/a/rapport.docx" gives "rapport", "/a/archives" (a folder) gives "archives", and a
  // path ending in a separator has no filename and gives "dossier".
  if (!source.has_filename()) {
    base = "dossier";
  } else if (!source.has_extension() || est_dossier(source)) {
    base = en_utf8_remplace(source.filename());
  } else if (!source.has_stem()) {
    base = "livrable";
  } else {
    base = en_utf8_remplace(source.stem());
  }
  base = std::string(rogner(base));
  // A name that trims to nothing still yields a usable folder name.
  if (base.empty()) base = "dossier";
  return base + "_fichiers_pseudo";
}

fs::path chemin_dossier_copies(const fs::path& source) {
  // A path with an extension that does not exist yet counts as a file, so its folder goes beside
  // it.
  const bool a_cote = est_fichier(source) || (source.has_extension() && !est_dossier(source));
  if (!a_cote) return source / dossier_copies(source);
  // A bare "rapport.docx" has no parent and gives "./rapport_fichiers_pseudo".
  const fs::path parent = source.has_parent_path() ? source.parent_path() : fs::path(".");
  return parent / dossier_copies(source);
}

std::optional<std::string> lire_indice(const fs::path& chemin_table, Fichiers& fichiers) {
  auto octets = fichiers.lire(chemin_table.parent_path() / "indice.txt");
  if (!octets || !est_utf8_valide(*octets)) return std::nullopt;
  const std::string_view texte = rogner(*octets);
  if (texte.empty()) return std::nullopt;
  return std::string(texte);
}

}  // namespace pseudonymisation::paquet
