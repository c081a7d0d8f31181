/*
 * Finds the source documents the user chose and tells them apart from the program's own copies.
 * lister_sources turns the path absolute and asks the file system what it is: a single file must
 * be an original in a readable format, while a folder is listed without recursion, with hidden,
 * encrypted and copy files dropped and unreadable formats reported by name. A copy is recognised
 * either by its copies folder or by a "_pseudo" stem. The other helpers name copies, map
 * extensions to formats, read a document while rejecting other languages, and word the refusals.
 */
#include "sources/sources.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "ingestion/langue.hpp"
#include "ingestion/lecture_source.hpp"
#include "modele/format_source.hpp"
#include "paquet/dossier_copies.hpp"
#include "unicode/ascii.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation::sources {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view nom_dossier_copies = "fichiers_pseudo";
constexpr std::string_view marque_copie = "_pseudo";

// A name that is not UTF-8 is no copy mark.
bool texte_finit_par(const fs::path& nom, std::string_view fin) {
  const std::string texte = nom.string();
  return est_utf8_valide(texte) && texte.ends_with(fin);
}

bool est_copie_marquee(const fs::path& chemin) { return texte_finit_par(chemin.stem(), marque_copie); }

// Shown paths have broken UTF-8 repaired, so a refusal can always be displayed.
std::string chemin_affiche(const fs::path& chemin) { return reparer_utf8(chemin.string()); }

tl::expected<ListeSources, std::string> lister_dossier_source(const fs::path& dossier, Fichiers& fichiers) {
  auto entrees = lister_entrees_dossier(dossier, fichiers);
  if (!entrees) return tl::unexpected(std::move(entrees.error()));
  ListeSources liste;
  for (const fs::path& entree : *entrees) {
    // Within a folder, a file in a copies folder is skipped only when its stem is a copy number,
    // so "notes.docx" there is still a source.
    if (est_copie_marquee(entree)) continue;
    if (est_dans_dossier_copies(entree) && est_numero_copie(entree.stem().string())) continue;
    if (est_format_lu(entree)) {
      liste.sources.push_back(entree);
    } else {
      liste.ignores.push_back(paquet::nom_affiche(entree));
    }
  }
  // A folder with only unreadable or copy files is refused, naming the readable extensions.
  if (liste.sources.empty()) {
    return tl::unexpected(fmt::format("aucun fichier lisible dans ce dossier ({}).", extensions_lues()));
  }
  return liste;
}

}  // namespace

tl::expected<ListeSources, std::string> lister_sources(const fs::path& chemin, Fichiers& fichiers) {
  auto absolu_lu = paquet::chemin_absolu(chemin, fichiers);
  if (!absolu_lu) return tl::unexpected(std::move(absolu_lu.error()));
  const fs::path& absolu = *absolu_lu;
  // A path whose nature cannot be read is treated as absent and gets the not-found sentence.
  const NatureChemin nature = fichiers.nature(absolu).value_or(NatureChemin::Absent);
  if (nature == NatureChemin::Fichier) {
    // A single file is refused if it only lies in a copies folder, even without a number in its
    // name.
    if (est_copie(absolu)) {
      return tl::unexpected(fmt::format("« {} » est déjà une copie (*_{} / {}). Choisissez l'original.",
                                        paquet::nom_affiche(absolu), nom_dossier_copies, marque_copie));
    }
    if (!est_format_lu(absolu)) return tl::unexpected(refus_extension_non_lue(absolu));
    return ListeSources{{absolu}, {}};
  }
  if (nature == NatureChemin::Dossier) return lister_dossier_source(absolu, fichiers);
  return tl::unexpected(fmt::format("chemin introuvable : {}", chemin_affiche(absolu)));
}

tl::expected<std::vector<fs::path>, std::string> lister_entrees_dossier(const fs::path& dossier,
                                                                        Fichiers& fichiers) {
  auto entrees = fichiers.lister_dossier(dossier);
  if (!entrees) return tl::unexpected(fmt::format("lecture du dossier : {}", entrees.error().cause));
  // Sorted by path so the listing, and any numbering that follows from it, comes out in the same
  // order on every run.
  std::sort(entrees->begin(), entrees->end(),
            [](const EntreeDossier& a, const EntreeDossier& b) { return a.chemin < b.chemin; });
  std::vector<fs::path> retenues;
  for (const EntreeDossier& entree : *entrees) {
    const std::string nom = entree.chemin.filename().string();
    // Hidden names and the package's encrypted files are dropped; subfolders are not entered.
    if (nom.starts_with('.') || nom.ends_with(".chiffree")) continue;
    if (entree.nature != NatureChemin::Fichier) continue;
    retenues.push_back(entree.chemin);
  }
  return retenues;
}

std::string extensions_lues() { return fmt::format("{}", fmt::join(extensions_prises_en_charge(), ", ")); }

std::string refus_extension_non_lue(const fs::path& chemin) {
  return fmt::format("extension non lue : « {} ». Extensions reconnues : {}.", chemin_affiche(chemin),
                     extensions_lues());
}

bool est_copie(const fs::path& chemin) {
  return est_dans_dossier_copies(chemin) || est_copie_marquee(chemin);
}

bool est_dans_dossier_copies(const fs::path& chemin) {
  const fs::path dossier = chemin.parent_path().filename();
  // Example: the parent of "rapport_fichiers_pseudo/3.docx" ends with "_fichiers_pseudo"; a parent
  // named just "fichiers_pseudo" also counts.
  return dossier == nom_dossier_copies || texte_finit_par(dossier, fmt::format("_{}", nom_dossier_copies));
}

bool est_numero_copie(std::string_view texte) {
  const auto numero = entier_decimal_32(texte);
  // Only the canonical form of a non-zero number: "7" passes, "07" and "0" do not, since the text
  // must equal its own reprinting.
  return numero && *numero != 0 && std::to_string(*numero) == texte;
}

FormatSource format_lu(const fs::path& chemin) {
  std::string extension = chemin.extension().string();
  // The leading dot is removed and the rest lowercased: "RAPPORT.DOCX" looks up "docx"; an
  // extension that is not UTF-8 is looked up as empty.
  if (!extension.empty()) extension.erase(0, 1);
  if (!est_utf8_valide(extension)) extension.clear();
  return format_depuis_extension(en_minuscules(extension));
}

bool est_format_lu(const fs::path& chemin) { return format_lu(chemin) != FormatSource::Aucun; }

fs::path chemin_copie(const fs::path& base, std::uint32_t numero, Fichiers& fichiers) {
  // Example: number 3 gives "3.docx" inside the copies folder of base.
  return paquet::chemin_dossier_copies(base, fichiers) / fmt::format("{}.docx", numero);
}

tl::expected<std::variant<DocumentExtrait, LangueEtrangere>, std::string> lire_document_francais(
    const fs::path& chemin) {
  auto document = lire_source(chemin);
  if (!document) return tl::unexpected(document.error().message());
  // A detected language means a foreign document: its name is returned and the text is dropped.
  if (const auto langue = detecter_langue(document->texte)) return LangueEtrangere{std::string(*langue)};
  return std::move(*document);
}

std::string message_aucun_francais(const std::vector<std::string>& noms_affiches) {
  std::vector<std::string> cites;
  cites.reserve(noms_affiches.size());
  // Each name is quoted with French guillemets before the names are joined with commas.
  for (const std::string& nom : noms_affiches) cites.push_back(fmt::format("« {} »", nom));
  return fmt::format(
      "Aucun de ces documents n'est en français : {}.\n\nPour l'instant, l'app ne lit que le français. Dans "
      "une autre langue, les noms ne seraient pas bien trouvés — rien n'a été lu.\n\nChoisissez des fichiers "
      "en français, ou écrivez la liste vous-même.",
      fmt::join(cites, ", "));
}

}  // namespace pseudonymisation::sources
