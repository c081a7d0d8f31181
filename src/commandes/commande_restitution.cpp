/*
 * Puts real identities back into pseudonymised files. pseudo_rendre opens the package with the
 * phrase, gathers its return pairs and its list of copies, and hands them to restituer_chemin.
 * That picks the files, restores each text, asks Destinations for a free name, and publishes
 * through a hidden file renamed without replacing; when the rename finds the name taken, it asks
 * again. One Destinations object serves the whole run, so the names given earlier stay taken for
 * the later files.
 */
#include "commandes/commande_restitution.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <utility>

#include "coffre/phrase_secrete.hpp"
#include "commandes/commandes_session.hpp"
#include "depseudonymisation/restitution.hpp"
#include "enveloppe/rendu_document.hpp"
#include "enveloppe/sortie_locale.hpp"
#include "paquet/dossier_copies.hpp"
#include "paquet/fichiers_du_paquet.hpp"
#include "sources/sources.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation::commandes {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view suffixe_retabli = "_retabli";
constexpr std::string_view marque_copie = "_pseudo";
// The number of "_retabli" variants tried for one file before giving up on it.
constexpr std::uint32_t variantes_essayees = 10000;

std::string en_texte(const fs::path& chemin) { return reparer_utf8(chemin.string()); }

// A name that stays in the folder it is joined to.
bool nom_nu(const std::string& nom) {
  const fs::path chemin(nom);
  // Example: "rapport" is kept; "a/rapport", "/rapport", "." and ".." are refused.
  return !nom.empty() && nom != "." && nom != ".." && !chemin.has_root_path() && !chemin.has_parent_path();
}

// The files to restore, in processing order, and the names passed over.
struct Choix {
  std::vector<fs::path> fichiers;
  std::vector<std::string> ignores;
};

Issue<Choix> choisir_les_fichiers(const fs::path& absolu, Fichiers& fichiers) {
  // A path whose nature cannot be read counts as absent.
  const NatureChemin nature = fichiers.nature(absolu).value_or(NatureChemin::Absent);
  if (nature == NatureChemin::Fichier) {
    if (!sources::est_format_lu(absolu)) return tl::unexpected(sources::refus_extension_non_lue(absolu));
    return Choix{{absolu}, {}};
  }
  if (nature != NatureChemin::Dossier) {
    return tl::unexpected(fmt::format("chemin introuvable : {}", en_texte(absolu)));
  }
  auto entrees = sources::lister_entrees_dossier(absolu, fichiers);
  if (!entrees) return tl::unexpected(std::move(entrees.error()));
  Choix choix;
  for (fs::path& entree : *entrees) {
    if (entree.filename() == "indice.txt") continue;  // the hint of the package
    if (sources::est_format_lu(entree)) {
      choix.fichiers.push_back(std::move(entree));
    } else {
      choix.ignores.push_back(paquet::nom_affiche(entree));
    }
  }
  // Unread entries alone do not make a folder restorable; their names are not reported in this
  // refusal.
  if (choix.fichiers.empty()) {
    return tl::unexpected(
        fmt::format("aucun fichier à restituer dans « {} » (premier niveau, extensions : {}).",
                    en_texte(absolu), sources::extensions_lues()));
  }
  return choix;
}

// Where the restored documents of one run go. A name is taken when it is the
// file being restored, a destination given earlier in the run, or anything
// that stands on disk (a path whose presence cannot be told counts as taken):
// a restitution never writes over a document, whoever wrote it.
class Destinations {
 public:
  explicit Destinations(Fichiers& fichiers) : fichiers_(fichiers) {}

  // Example: "dossier/3.docx" with copy 3 listed as "rapport.pdf" gives "dossier/rapport.docx"; if
  // taken, "rapport_retabli.docx", then "rapport_retabli_2.docx", and so on. The extension is the
  // file's own, not the source's.
  Issue<fs::path> choisir(const fs::path& fichier, const std::vector<FichierNumerote>& copies) {
    const fs::path dossier = fichier.has_parent_path() ? fichier.parent_path() : fs::path(".");
    const std::string extension = fichier.extension().string();
    std::string tige = nom_d_origine(fichier.stem().string(), copies);
    fs::path candidat = dossier / (tige + extension);
    // When the name of origin is the file itself, as for a file not numbered and not marked
    // "_pseudo", "_retabli" is added to the stem before the loop.
    if (paquet::meme_emplacement(candidat, fichier, fichiers_)) {
      tige += suffixe_retabli;
      candidat = dossier / (tige + extension);
    }
    for (std::uint32_t essai = 1; prise(candidat, fichier); ++essai) {
      if (essai > variantes_essayees) {
        return tl::unexpected(fmt::format("aucun nom libre pour restituer « {} » à côté de lui.",
                                          paquet::nom_affiche(fichier)));
      }
      const std::string variante = essai == 1 ? fmt::format("{}{}", tige, suffixe_retabli)
                                              : fmt::format("{}{}_{}", tige, suffixe_retabli, essai);
      candidat = dossier / (variante + extension);
    }
    // Recorded even if publication later fails, so the next call for the same file moves on to
    // another name.
    utilisees_.push_back(candidat);
    return candidat;
  }

 private:
  bool prise(const fs::path& candidat, const fs::path& fichier) {
    if (paquet::meme_emplacement(candidat, fichier, fichiers_)) return true;
    for (const fs::path& utilisee : utilisees_) {
      if (paquet::meme_emplacement(candidat, utilisee, fichiers_)) return true;
    }
    // A name whose presence cannot be told counts as taken.
    return fichiers_.presence(candidat).value_or(true);
  }

  Fichiers& fichiers_;
  std::vector<fs::path> utilisees_;
};

// The restored text of a file, banner and counts first.
Issue<TexteRestitue> lire_et_restituer(const fs::path& fichier, const TableAttestee& attestee,
                                       const std::vector<PaireRetour>& paires, Fichiers& fichiers) {
  auto octets = fichiers.lire(fichier);
  if (!octets) return tl::unexpected(fmt::format("lecture du livrable : {}", octets.error().cause));
  const FormatSource format = sources::format_lu(fichier);
  if (format == FormatSource::Aucun) return tl::unexpected(sources::refus_extension_non_lue(fichier));
  auto texte = texte_de_sortie(*octets, format);
  if (!texte) return tl::unexpected(texte.error().message());
  // The text is restored with the attested table and the return pairs.
  return depseudonymiser(*texte, attestee.table, paires);
}

// The document rendered under a hidden name beside its destination, then
// moved there in one step that never replaces a file: when one appeared
// under that name meanwhile, it stays and the answer is false.
Issue<bool> publier_rendu(std::string_view texte, const SortieLocale& destination, const fs::path& fichier,
                          Fichiers& fichiers) {
  const fs::path& cible = destination.chemin();
  // One hidden name per folder and extension, checked against the source file like the final
  // destination.
  auto en_cours = SortieLocale::verifier(
      cible.parent_path() / (".restitution-en-cours" + cible.extension().string()), fichier);
  if (!en_cours) return tl::unexpected(std::move(en_cours.error()));
  if (auto ecrit = ecrire_en_clair(texte, *en_cours); !ecrit) return tl::unexpected(ecrit.error());
  auto publie = fichiers.renommer_sans_remplacer(en_cours->chemin(), cible);
  // The hidden file is removed both when the rename fails and when it finds the name taken; a
  // failed removal is ignored.
  if (!publie || !*publie) (void)fichiers.supprimer(en_cours->chemin());
  if (!publie) return tl::unexpected(fmt::format("écriture du document restitué : {}", publie.error().cause));
  return *publie;
}

}  // namespace

std::string nom_d_origine(std::string_view tige, const std::vector<FichierNumerote>& copies) {
  // Only a stem that is a copy number is looked up, and the first listed copy with that number
  // decides. A number absent from the list is kept as it is.
  if (sources::est_numero_copie(tige)) {
    for (const FichierNumerote& copie : copies) {
      if (std::to_string(copie.indice) != tige) continue;
      std::string source = fs::path(copie.source).stem().string();
      // The list comes from disk: what it says never leads out of the folder.
      return nom_nu(source) ? source : std::string(tige);
    }
  }
  // Example: "rapport_pseudo" gives "rapport"; "rapport" stays "rapport".
  if (tige.ends_with(marque_copie)) tige.remove_suffix(marque_copie.size());
  return std::string(tige);
}

Issue<BilanRestitution> restituer_chemin(const TableAttestee& attestee, const fs::path& chemin,
                                         const std::vector<PaireRetour>& paires,
                                         const std::vector<FichierNumerote>& copies, Fichiers& fichiers) {
  auto absolu = paquet::chemin_absolu(chemin, fichiers);
  if (!absolu) return tl::unexpected(std::move(absolu.error()));
  auto choix = choisir_les_fichiers(*absolu, fichiers);
  if (!choix) return tl::unexpected(std::move(choix.error()));
  BilanRestitution bilan;
  bilan.ignores = std::move(choix->ignores);
  Destinations destinations(fichiers);
  for (const fs::path& fichier : choix->fichiers) {
    auto restitue = lire_et_restituer(fichier, attestee, paires, fichiers);
    if (!restitue) return tl::unexpected(std::move(restitue.error()));
    // Each false answer means a file appeared under the chosen name; the next choice skips it,
    // since it was recorded as used.
    for (bool publie = false; !publie;) {
      auto destination = destinations.choisir(fichier, copies);
      if (!destination) return tl::unexpected(std::move(destination.error()));
      if (auto zone = fichiers.creer_dossiers(destination->parent_path()); !zone) {
        return tl::unexpected(fmt::format("création de la zone de retour : {}", zone.error().cause));
      }
      auto sortie = SortieLocale::verifier(*destination, fichier);
      if (!sortie) return tl::unexpected(std::move(sortie.error()));
      auto ecrit = publier_rendu(restitue->texte, *sortie, fichier, fichiers);
      if (!ecrit) return tl::unexpected(std::move(ecrit.error()));
      publie = *ecrit;
      if (publie) {
        // The count of the file sums the values restored for every code.
        const std::uint64_t rendues = somme_des_comptes(restitue->rendues_par_code);
        bilan.fichiers.push_back({en_texte(fichier), chemin_en_texte(*sortie), rendues});
        bilan.rendues += rendues;
      }
    }
  }
  return bilan;
}

Issue<BilanRestitution> pseudo_rendre(EtatHote& etat, const std::string& chemin, std::string& phrase,
                                      Fichiers& fichiers) {
  // Built before any return below, so it is in scope on every exit.
  const coffre::EffaceEnSortant efface_phrase(phrase);
  const std::string donne(rogner(chemin));
  // A blank path is refused before the package is opened.
  if (donne.empty()) return tl::unexpected(std::string("indiquez le fichier ou le dossier à restituer."));
  auto ouvert = ouvrir_paquet_atteste(fs::path(donne), phrase, fichiers);
  if (!ouvert) return tl::unexpected(std::move(ouvert.error()));
  const fs::path& table = ouvert->chemin_table;
  // The session's store is the only part of the host state used, and only read.
  auto paires =
      paquet::paires_du_paquet_et_du_depot(table, phrase, *etat.depot, ouvert->attestee.table, fichiers);
  if (!paires) return tl::unexpected(std::move(paires.error()));
  auto copies = paquet::lire_correspondance_copies(table, phrase, fichiers);
  if (!copies) return tl::unexpected(std::move(copies.error()));
  return restituer_chemin(ouvert->attestee, fs::path(donne), *paires, *copies, fichiers);
}

}  // namespace pseudonymisation::commandes
