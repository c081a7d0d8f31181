// The sources of a run: the files a copy run, the web-site scan, the
// restitution and the inventory read. The user points at one file, or at a
// folder of which only the first level is read. Files that are themselves
// pseudonymised copies are set aside so that no copy is pseudonymised again:
//
//   a copies folder is named "fichiers_pseudo" or ends with "_fichiers_pseudo"
//   (the copies folder of a source is named after it, paquet/dossier_copies);
//   a marked copy has a stem ending with "_pseudo";
//   a numbered copy has a stem that is a copy number (1 to 4294967295,
//   written canonically) and lies in a copies folder.
//
// A file chosen alone is refused when it is a copy of either kind, or lies
// anywhere in a copies folder; a folder's listing passes over only the
// marked and numbered copies, so a folder chosen inside a copies folder
// still yields its other readable files. In a listing, hidden files, the
// package's encrypted files, folders and symbolic links are passed over: a
// link is never followed, so a folder cannot pull in a file kept elsewhere.
//
// Plain functions; the file system is read, never written. Every failure is
// one French sentence for the user.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <tl/expected.hpp>

#include "ingestion/document_extrait.hpp"
#include "modele/format_source.hpp"
#include "plateforme/fichiers.hpp"

namespace pseudonymisation::sources {

struct ListeSources {
  std::vector<std::filesystem::path> sources;  // absolute, in name order
  // The display names of the first-level files of a folder that no reader takes.
  std::vector<std::string> ignores;
};

// `chemin` as the user chose it, already trimmed; a relative path is taken
// from the current folder.
tl::expected<ListeSources, std::string> lister_sources(const std::filesystem::path& chemin,
                                                       Fichiers& fichiers = fichiers_du_systeme());

// The first-level entries of a folder that may hold a document, sorted by
// path (byte by byte): files only, hidden files and the package's encrypted
// files passed over. "lecture du dossier : {}" when it cannot be read.
tl::expected<std::vector<std::filesystem::path>, std::string> lister_entrees_dossier(
    const std::filesystem::path& dossier, Fichiers& fichiers = fichiers_du_systeme());

// The readable extensions, joined by ", ".
std::string extensions_lues();
// "extension non lue : « {} ». Extensions reconnues : {}." for that path.
std::string refus_extension_non_lue(const std::filesystem::path& chemin);

bool est_copie(const std::filesystem::path& chemin);
// Its parent folder is a copies folder.
bool est_dans_dossier_copies(const std::filesystem::path& chemin);
bool est_numero_copie(std::string_view texte);
// The format of its extension, lower-cased; Aucun when the engine reads none.
FormatSource format_lu(const std::filesystem::path& chemin);
bool est_format_lu(const std::filesystem::path& chemin);

// The numbered copy of a run: "3.docx" in the copies folder of `base`.
std::filesystem::path chemin_copie(const std::filesystem::path& base, std::uint32_t numero,
                                   Fichiers& fichiers = fichiers_du_systeme());

struct LangueEtrangere {
  std::string nom;  // "anglais", "allemand"...
  friend bool operator==(const LangueEtrangere&, const LangueEtrangere&) = default;
};

// The document read by the engine, or the language it seems written in when
// that is clearly not French; the reader's sentence when it cannot be read.
tl::expected<std::variant<DocumentExtrait, LangueEtrangere>, std::string> lire_document_francais(
    const std::filesystem::path& chemin);

// The sentence for a run none of whose documents is in French.
std::string message_aucun_francais(const std::vector<std::string>& noms_affiches);

}  // namespace pseudonymisation::sources
