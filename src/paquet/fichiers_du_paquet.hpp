// The files of a package, all beside its table.chiffree in the copies folder:
//
//   table.chiffree     the attested table, under the restitution key
//   indice.txt         the hint of that key, in clear (absent without a hint)
//   fichiers.chiffree  the numbered copies (FichierNumerote), under the key
//   paires.chiffree    the return pairs (PaireRetour), under the key
//
// The envelopes, the key derivation and the durable replacement belong to
// the engine; this module decides which files they apply to, with which
// phrase, and how their contents are checked. Every operation takes the
// table's path and finds the other files beside it. The restitution key is
// refused when blank before anything is read or written, and used trimmed,
// so the phrase typed with spaces around it opens what it wrote.
//
// No state, no lock: every writer runs under the host state's lock, so two
// writes of one package never overlap; lire_indice may run without it.
// Every failure is one French sentence for the user.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "depot/depot.hpp"
#include "depot/paires.hpp"
#include "modele/documents.hpp"
#include "modele/table.hpp"
#include "plateforme/fichiers.hpp"

namespace pseudonymisation::paquet {

using depot::PaireRetour;

// The table, opened with the phrase; the envelope's refusal text unchanged.
tl::expected<TableCorrespondance, std::string> ouvrir_table_du_paquet(
    const std::filesystem::path& chemin_table, std::string_view phrase,
    Fichiers& fichiers = fichiers_du_systeme());

// Writes the table under the phrase (a fresh salt each time), creating the
// copies folder. While the package lists copies, a phrase that does not open
// those lists is refused: the table under a new key would leave them under
// the old one, unreadable to every later run and restitution.
tl::expected<void, std::string> ecrire_table_du_paquet(const std::filesystem::path& chemin_table,
                                                       const TableCorrespondance& table,
                                                       std::string_view phrase,
                                                       Fichiers& fichiers = fichiers_du_systeme());

// The phrase typed twice agrees once both are trimmed.
tl::expected<void, std::string> verifier_confirmation(std::string_view phrase, std::string_view confirmation);

// The trimmed hint, or nothing when the file is missing, unreadable, not
// UTF-8 or blank. Never fails.
std::optional<std::string> lire_indice(const std::filesystem::path& chemin_table,
                                       Fichiers& fichiers = fichiers_du_systeme());

// Writes the trimmed hint durably, or removes indice.txt for a blank one.
tl::expected<void, std::string> poser_indice(const std::filesystem::path& chemin_table,
                                             std::string_view indice,
                                             Fichiers& fichiers = fichiers_du_systeme());

// The two encrypted lists. A missing file is an empty list; a file the phrase
// does not open is an error, never an empty list.
tl::expected<std::vector<FichierNumerote>, std::string> lire_correspondance_copies(
    const std::filesystem::path& chemin_table, std::string_view phrase,
    Fichiers& fichiers = fichiers_du_systeme());
tl::expected<void, std::string> ecrire_correspondance_copies(const std::filesystem::path& chemin_table,
                                                             const std::vector<FichierNumerote>& copies,
                                                             std::string_view phrase,
                                                             Fichiers& fichiers = fichiers_du_systeme());
tl::expected<std::vector<PaireRetour>, std::string> lire_paires_de_retour(
    const std::filesystem::path& chemin_table, std::string_view phrase,
    Fichiers& fichiers = fichiers_du_systeme());
tl::expected<void, std::string> ecrire_paires_de_retour(const std::filesystem::path& chemin_table,
                                                        const std::vector<PaireRetour>& paires,
                                                        std::string_view phrase,
                                                        Fichiers& fichiers = fichiers_du_systeme());

// The number of the source (matched exactly), appended as the highest number
// plus one (1 for an empty list) when the source is new. Numbers are never
// reused nor wrapped: past 4294967295 the numbering refuses.
//
// A number that `numero_pris` says a file already bears is never given out:
// a source whose latest number is taken (its copy was written by an earlier
// run) gets a new entry, past every taken number, so that no copy is ever
// written over an existing file. The number is recorded before its copy is
// written, so a source whose copy was never made keeps its number. When the
// question cannot be answered, its sentence is the refusal.
using NumeroPris = std::function<tl::expected<bool, std::string>(std::uint32_t numero)>;
tl::expected<std::uint32_t, std::string> numeroter_fichier(std::vector<FichierNumerote>& copies,
                                                           std::string_view source,
                                                           const NumeroPris& numero_pris = {});

// The known pairs, then each new triple not already among them, in order:
// the list only grows.
std::vector<PaireRetour> fusionner_paires(const std::vector<PaireRetour>& connues,
                                          const std::vector<PaireRetour>& nouvelles);

// The ids of the stored documents that this package copied: a document whose
// source has a name listed in `copies` and lies where the package's sources
// lie (the folder that holds the copies folder). The store also keeps the
// documents of other folders, often with the same file names.
std::set<std::string> documents_du_paquet(const std::vector<DocumentIngere>& documents,
                                          const std::vector<FichierNumerote>& copies,
                                          const std::filesystem::path& chemin_table,
                                          Fichiers& fichiers = fichiers_du_systeme());

// The pairs restitution uses: those of paires.chiffree, then those the store
// gives for the documents of this package only.
tl::expected<std::vector<PaireRetour>, std::string> paires_du_paquet_et_du_depot(
    const std::filesystem::path& chemin_table, std::string_view phrase, const depot::Depot& depot,
    const TableCorrespondance& table, Fichiers& fichiers = fichiers_du_systeme());

// The same list, written back to paires.chiffree after a copy.
tl::expected<void, std::string> fusionner_paires_du_depot(const std::filesystem::path& chemin_table,
                                                          std::string_view phrase, const depot::Depot& depot,
                                                          const TableCorrespondance& table,
                                                          Fichiers& fichiers = fichiers_du_systeme());

}  // namespace pseudonymisation::paquet
