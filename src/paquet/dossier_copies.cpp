/*
 * Works out where a source's copies folder lies and which package table serves a path the user
 * gives, asking a Fichiers object for a path's nature, canonical form and the current folder. The
 * private helpers drop empty and "." components and trailing separators, so that names, parents
 * and comparisons agree on forms such as "Affaire 12/" and "Affaire 12". trouver_table_du_paquet
 * checks two candidate tables and counts two paths to one place once. table_du_paquet_si_presente
 * turns the absent-path and no-table refusals into an empty answer.
 */
#include "paquet/dossier_copies.hpp"

#include <fmt/format.h>

#include <vector>

#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation::paquet {

namespace fs = std::filesystem;

namespace {

// table_du_paquet_si_presente recognises this refusal by comparing the error text with it, so this
// text alone tells "no package" apart from the other refusals.
constexpr std::string_view aucune_table = "déposez ce fichier dans le dossier des copies, puis réessayez.";

// The components that name something: a trailing separator or a "." adds
// none, so "Affaire 12/" and "Affaire 12/." both end with "Affaire 12".
std::vector<fs::path> composants(const fs::path& chemin) {
  std::vector<fs::path> parties;
  for (const auto& partie : chemin) {
    // Iterating "a/b/" yields an empty last element and "a/b/." yields "."; both reduce here to
    // {"a", "b"}.
    if (partie.empty() || partie == ".") continue;
    parties.push_back(partie);
  }
  return parties;
}

// The last component when it is a name (not a root, not "..").
std::optional<fs::path> nom_de_fichier(const fs::path& chemin) {
  const auto parties = composants(chemin);
  if (parties.empty()) return std::nullopt;
  const fs::path& dernier = parties.back();
  // "..", a root name or a root directory names no entry of its own, so callers fall back:
  // nom_affiche shows the whole path and dossier_copies keeps "dossier".
  if (dernier == ".." || dernier.has_root_name() || dernier.has_root_directory()) return std::nullopt;
  return dernier;
}

// The path without its trailing separators and "." components, so that its
// parent is the folder that holds what it names.
fs::path sans_fin_vide(const fs::path& chemin) {
  fs::path resultat = chemin;
  // For "x/Affaire 12/" the file name is empty, so the loop steps to "x/Affaire 12", whose parent
  // is then "x".
  while (!resultat.empty() && (!resultat.has_filename() || resultat.filename() == ".")) {
    const fs::path parent = resultat.parent_path();
    // The parent of a root is the root itself; without this stop the loop would never end.
    if (parent == resultat) break;  // a root
    resultat = parent;
  }
  return resultat;
}

std::string en_texte(const fs::path& chemin) { return en_utf8(en_points(chemin.string())); }

NatureChemin nature_de(const fs::path& chemin, Fichiers& fichiers) {
  // A nature that cannot be read counts as Absent, so every caller here treats an unreadable path
  // like a missing one.
  return fichiers.nature(chemin).value_or(NatureChemin::Absent);
}

}  // namespace

std::string nom_affiche(const fs::path& chemin) {
  const auto nom = nom_de_fichier(chemin);
  return en_texte(nom ? *nom : chemin);
}

std::string dossier_copies(const fs::path& source, Fichiers& fichiers) {
  std::string base = "dossier";
  if (const auto nom = nom_de_fichier(source)) {
    const bool dossier = nature_de(source, fichiers) == NatureChemin::Dossier;
    // Only a non-folder loses its extension: a file "rapport.docx" gives "rapport", while a folder
    // "Affaire 1.2" keeps its full name. A name that trims to nothing falls back to "dossier".
    base = std::string(rogner(en_texte(!dossier && nom->has_extension() ? nom->stem() : *nom)));
    if (base.empty()) base = "dossier";
  }
  return base + "_fichiers_pseudo";
}

fs::path chemin_dossier_copies(const fs::path& source, Fichiers& fichiers) {
  const std::string nom = dossier_copies(source, fichiers);
  const auto nature = nature_de(source, fichiers);
  const auto nom_source = nom_de_fichier(source);
  const bool a_une_extension = nom_source && nom_source->has_extension();
  // A path not on disk is judged by its name: with an extension it is taken as a file yet to come
  // and gets its copies beside it; without one, inside it.
  if (nature == NatureChemin::Fichier || (a_une_extension && nature != NatureChemin::Dossier)) {
    fs::path parent = sans_fin_vide(source).parent_path();
    // A bare name such as "note.txt" has no parent; "." keeps the result in the current folder.
    if (parent.empty()) parent = ".";
    return parent / nom;
  }
  return source / nom;
}

bool meme_emplacement(const fs::path& a, const fs::path& b, Fichiers& fichiers) {
  auto canonique_a = fichiers.canonique(a);
  auto canonique_b = fichiers.canonique(b);
  if (canonique_a && canonique_b) return *canonique_a == *canonique_b;
  // Without canonical forms only the components are compared, so "a/b/" matches "a/b" but
  // "a/../a/b" does not.
  return composants(a) == composants(b);
}

tl::expected<fs::path, std::string> chemin_absolu(const fs::path& chemin, Fichiers& fichiers) {
  if (chemin.is_absolute()) return chemin;
  auto courant = fichiers.repertoire_courant();
  if (!courant)
    return tl::unexpected(fmt::format("répertoire courant illisible : {}", courant.error().cause));
  return *courant / chemin;
}

tl::expected<fs::path, std::string> trouver_table_du_paquet(const fs::path& chemin, Fichiers& fichiers) {
  auto absolu_lu = chemin_absolu(chemin, fichiers);
  if (!absolu_lu) return tl::unexpected(std::move(absolu_lu.error()));
  const fs::path& absolu = *absolu_lu;
  const auto nature = nature_de(absolu, fichiers);
  if (nature == NatureChemin::Absent) {
    return tl::unexpected(fmt::format("chemin introuvable : {}", absolu.string()));
  }
  // sans_fin_vide first, so that a trailing separator does not leave the path itself as its
  // parent.
  const fs::path dossier = nature == NatureChemin::Dossier ? absolu : sans_fin_vide(absolu).parent_path();
  // The first candidate finds the table of a copies folder the user points at or into; the second,
  // the table in the copies folder that the path would have as a source.
  const fs::path candidats[] = {dossier / nom_table_du_paquet,
                                chemin_dossier_copies(absolu, fichiers) / nom_table_du_paquet};
  std::vector<fs::path> retenus;
  for (const auto& candidat : candidats) {
    if (nature_de(candidat, fichiers) != NatureChemin::Fichier) continue;
    bool deja_vu = false;
    // Two candidates that are one place count once; a candidate that is not an existing file is
    // skipped.
    for (const auto& retenu : retenus) deja_vu = deja_vu || meme_emplacement(retenu, candidat, fichiers);
    if (!deja_vu) retenus.push_back(candidat);
  }
  if (retenus.empty()) return tl::unexpected(std::string(aucune_table));
  if (retenus.size() > 1) {
    return tl::unexpected(std::string(
        "plusieurs dossiers de copies se présentent — désignez celui des copies, pas un parent ambigu."));
  }
  return retenus.front();
}

tl::expected<std::optional<fs::path>, std::string> table_du_paquet_si_presente(const fs::path& chemin,
                                                                               Fichiers& fichiers) {
  if (nature_de(chemin, fichiers) == NatureChemin::Absent) return std::nullopt;
  auto table = trouver_table_du_paquet(chemin, fichiers);
  if (table) return std::optional<fs::path>(std::move(*table));
  // Only the no-table refusal becomes an empty answer; an unreadable current folder or several
  // tables still reach the caller.
  if (table.error() == aucune_table) return std::nullopt;
  return tl::unexpected(std::move(table.error()));
}

}  // namespace pseudonymisation::paquet
