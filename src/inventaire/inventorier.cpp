/*
 * Turns a path into a PropositionInventaire in four reported steps. The settings are checked
 * before any file is touched. choisir_documents then picks the document, or the folder's readable
 * files, and lire_corpus joins the French ones into one text. moissonner harvests that text,
 * regrouper_graphies groups the retained surfaces, and juger_lots has the assistant judge each
 * group. rediger_proposition writes the table, which lire_entrees_table reads back into editable
 * rows, and the undecided groups are explained.
 */
#include "inventaire/inventorier.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "inventaire/graphies.hpp"
#include "inventaire/moisson.hpp"
#include "inventaire/redaction.hpp"
#include "modele/table_json.hpp"
#include "paquet/dossier_copies.hpp"
#include "sources/sources.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation::inventaire {

namespace {

namespace fs = std::filesystem;

// The total passed with every poser_etape call, whose steps are numbered 1 to 4 below.
constexpr std::uint32_t etapes = 4;

struct Documents {
  std::vector<fs::path> a_lire;
  std::vector<fs::path> non_lus;  // formats not read
};

// Clamps a 64-bit count to the proposition's 32-bit fields: 5000000000 becomes 4294967295.
std::uint32_t compte(std::uint64_t n) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, std::numeric_limits<std::uint32_t>::max()));
}

tl::expected<void, std::string> verifier_reglage(const reglages::JugeLocal& reglage) {
  // Blank after trimming counts as missing, for the endpoint and the model alike.
  if (rogner(reglage.endpoint).empty()) {
    return tl::unexpected(
        std::string("indiquez où se trouve votre assistant. Sans lui, la recherche ne peut pas partir."));
  }
  if (rogner(reglage.modele).empty()) {
    return tl::unexpected(std::string("indiquez le nom de l'assistant, comme il s'affiche chez vous."));
  }
  // max_jetons is optional. The comparison holds only when it is set to zero; an unset budget
  // passes and keeps the judge's default.
  if (reglage.max_jetons == 0u) {
    return tl::unexpected(
        std::string("le réglage avancé du volume de réponse doit être strictement positif."));
  }
  // Unset means the default number of calls; a set value must lie between 1 and appels_max.
  if (reglage.paralleles && (*reglage.paralleles < 1 || *reglage.paralleles > appels_max)) {
    return tl::unexpected(std::string(
        "le nombre d'appels en même temps doit être vide (réglage normal), ou un nombre entre 1 et 16."));
  }
  return {};
}

// A UTF-8 stem that ends with "_pseudo", or a copy number inside a copies folder.
bool copie_du_dossier(const fs::path& chemin) {
  const std::string tige = chemin.stem().string();
  // A stem that is not valid UTF-8 is never taken for a copy, so such a file is not skipped here.
  if (!est_utf8_valide(tige)) return false;
  if (tige.ends_with("_pseudo")) return true;
  // A stem accepted by est_numero_copie counts only when the path lies in a copies folder, so such
  // a name elsewhere is kept.
  return sources::est_dans_dossier_copies(chemin) && sources::est_numero_copie(tige);
}

tl::expected<Documents, std::string> choisir_documents(const fs::path& chemin, Fichiers& fichiers) {
  // A path whose nature cannot be read is treated as absent and reported as missing.
  const NatureChemin nature = fichiers.nature(chemin).value_or(NatureChemin::Absent);
  if (nature == NatureChemin::Fichier) {
    // A single file is not checked against the formats read: reading it says.
    if (sources::est_copie(chemin)) {
      return tl::unexpected(fmt::format("« {} » est déjà une copie protégée. Choisissez l'original.",
                                        paquet::nom_affiche(chemin)));
    }
    return Documents{{chemin}, {}};
  }
  if (nature != NatureChemin::Dossier) {
    // reparer_utf8 keeps the message valid text whatever bytes the path holds.
    return tl::unexpected(fmt::format("ce chemin n'existe pas : {}", reparer_utf8(chemin.string())));
  }

  auto entrees = fichiers.lister_dossier(chemin);
  if (!entrees)
    return tl::unexpected(fmt::format("impossible de lire ce dossier : {}", entrees.error().cause));
  // Links are not followed (their nature is their own): what a folder holds is what the user chose.
  std::vector<fs::path> lus;
  for (EntreeDossier& entree : *entrees) {
    // Only regular file entries are kept and subfolders are not entered, so only the first level
    // is read.
    if (entree.nature == NatureChemin::Fichier) lus.push_back(std::move(entree.chemin));
  }
  // Sorting makes the reading order, and with it the corpus and its groups, independent of the
  // order the listing returns.
  std::sort(lus.begin(), lus.end());

  Documents documents;
  for (fs::path& fichier : lus) {
    // Skipped copies are counted neither as read nor as discarded.
    if (copie_du_dossier(fichier)) continue;
    (sources::est_format_lu(fichier) ? documents.a_lire : documents.non_lus).push_back(std::move(fichier));
  }
  // Only readable formats count, so a folder holding only copies or unread formats ends the run.
  if (documents.a_lire.empty()) {
    return tl::unexpected(std::string(
        "aucun fichier lisible dans ce dossier (texte, Word, PowerPoint, PDF, Markdown, HTML, tableur…)."));
  }
  return documents;
}

struct Corpus {
  std::string texte;  // each French document's text followed by a line feed
  // Documents kept as French; this becomes the proposition's file count.
  std::uint32_t lus = 0;
  // Display names of documents set aside because of their language.
  std::vector<std::string> hors_langue;
};

tl::expected<Corpus, std::string> lire_corpus(const std::vector<fs::path>& a_lire, const DemandeArret& stop) {
  Corpus corpus;
  for (const fs::path& chemin : a_lire) {
    // Checked before each document, so a stop lands between two reads.
    if (stop && stop()) return tl::unexpected(std::string(arret_demande));
    auto lu = sources::lire_document_francais(chemin);
    if (!lu) {
      // One unreadable document ends the whole run, and nothing read so far is kept.
      return tl::unexpected(fmt::format("lecture de {} : {}", paquet::nom_affiche(chemin), lu.error()));
    }
    if (const auto* etrangere = std::get_if<sources::LangueEtrangere>(&*lu)) {
      // A lone document in another language is an error naming that language; among several, such
      // a document is only set aside.
      if (a_lire.size() == 1) {
        return tl::unexpected(fmt::format(
            "Ce document n'est pas en français : « {} ». Il semble écrit en {}.\n\nPour l'instant, l'app ne "
            "lit que le français. Dans une autre langue, les noms ne seraient pas bien trouvés — le document "
            "ne serait pas protégé.\n\nRien n'a été lu. Choisissez un fichier en français, ou écrivez la "
            "liste "
            "vous-même.",
            paquet::nom_affiche(chemin), etrangere->nom));
      }
      corpus.hors_langue.push_back(paquet::nom_affiche(chemin));
      continue;
    }
    corpus.texte += std::get<DocumentExtrait>(*lu).texte;
    // The line feed keeps the last line of one document from running into the first line of the
    // next.
    corpus.texte += '\n';
    ++corpus.lus;
  }
  // When no document was French, the message is built from the names set aside.
  if (corpus.lus == 0) return tl::unexpected(sources::message_aucun_francais(corpus.hors_langue));
  return corpus;
}

}  // namespace

SaisieEntree entite_vers_saisie(const LigneSaisie& ligne) {
  return {.code = ligne.code,
          .categorie = std::string(orthographe(ligne.categorie)),
          .genre = std::string(orthographe(ligne.genre)),
          .formes = ligne.formes_reelles,
          .formes_douteuses = ligne.formes_douteuses};
}

tl::expected<std::vector<SaisieEntree>, std::string> lire_entrees_table(std::string_view texte_table) {
  auto lignes = lire_saisie(texte_table);
  // The parser's message is passed on unchanged.
  if (!lignes) return tl::unexpected(std::move(lignes.error()));
  std::vector<SaisieEntree> entrees;
  entrees.reserve(lignes->size());
  for (const LigneSaisie& ligne : *lignes) entrees.push_back(entite_vers_saisie(ligne));
  return entrees;
}

tl::expected<PropositionInventaire, std::string> inventorier_chemin(
    const fs::path& chemin, const reglages::JugeLocal& reglage, const DemandeArret& stop,
    std::shared_ptr<RapportAvancement> rapport, client_local::AccesReseau acces) {
  // Settings are checked first, so a bad setting fails before any folder is listed or file read.
  if (auto valide = verifier_reglage(reglage); !valide) return tl::unexpected(std::move(valide.error()));
  if (stop && stop()) return tl::unexpected(std::string(arret_demande));

  auto documents = choisir_documents(chemin, fichiers_du_systeme());
  if (!documents) return tl::unexpected(std::move(documents.error()));

  // rapport is dereferenced directly from here on, so it must point to a report.
  rapport->poser_etape(1, etapes, "Lecture du dossier", false);
  rapport->montrer_apercu(
      fmt::format("{} fichier(s) lu(s), {} écarté(s)", documents->a_lire.size(), documents->non_lus.size()),
      false);
  // Each discarded file gets its own detail line.
  for (const fs::path& ecarte : documents->non_lus) {
    rapport->montrer_apercu(fmt::format("écarté (format non lu) : {}", reparer_utf8(ecarte.string())), true);
  }
  auto corpus = lire_corpus(documents->a_lire, stop);
  if (!corpus) return tl::unexpected(std::move(corpus.error()));

  // The retained surfaces are moved into the grouping below, while the discarded ones are still
  // read at step 4.
  Moisson moisson = moissonner(corpus->texte);
  rapport->montrer_apercu(fmt::format("{} mention(s) candidate(s), {} écartée(s) par heuristique",
                                      moisson.retenues.size(), moisson.ecartees.size()),
                          false);
  // Crossing the threshold only warns; the run goes on.
  if (moisson.retenues.size() > seuil_cout_surfaces) {
    rapport->montrer_apercu(
        fmt::format("⚠ COÛT : {} surfaces distinctes, au-delà du seuil de {}. Le regroupement est en O(n²), "
                    "puis un appel à l'assistant par groupe.",
                    moisson.retenues.size(), seuil_cout_surfaces),
        false);
  }

  rapport->poser_etape(2, etapes, "Regroupement des écritures proches", false);
  std::vector<GroupeGraphies> groupes = regrouper_graphies(std::move(moisson.retenues));
  rapport->montrer_apercu(fmt::format("{} groupe(s) à examiner", groupes.size()), false);

  rapport->poser_etape(3, etapes, "L'assistant examine les noms", false);
  // The same trimmed values that verifier_reglage found non-empty.
  const std::string_view endpoint = rogner(reglage.endpoint);
  const std::string_view modele = rogner(reglage.modele);
  rapport->montrer_apercu(fmt::format("endpoint déclaré : {} — modèle « {} »", endpoint, modele), true);
  auto juge = nouveau_juge_inventaire(endpoint, modele, rapport, acces);
  if (!juge) return tl::unexpected(std::move(juge.error()));
  // The budget from nouveau_juge_inventaire stays unless the settings give one, and
  // verifier_reglage has already refused zero.
  if (reglage.max_jetons) juge->max_jetons = *reglage.max_jetons;
  if (reglage.effort) poser_effort_inventaire(*juge, *reglage.effort);
  // Unset means appels_par_defaut calls at once.
  const std::uint32_t appels = reglage.paralleles.value_or(appels_par_defaut);
  rapport->montrer_apercu(fmt::format("budget de jetons du juge : {}", juge->max_jetons), false);
  rapport->montrer_apercu(fmt::format("{} appel(s) en même temps", appels), false);
  auto jugement = juger_lots(*juge, std::move(groupes), appels, stop, *rapport);
  // juger_lots fails only on a stop request, which ends the run here.
  if (!jugement) return tl::unexpected(std::move(jugement.error()));

  rapport->poser_etape(4, etapes, "Préparation de la liste proposée", false);
  const PropositionRedigee redigee = rediger_proposition(jugement->groupes, moisson.ecartees);
  // A proposition that refus_de_relecture rejects ends the run with that text.
  if (auto refus = refus_de_relecture(redigee)) return tl::unexpected(std::move(*refus));

  PropositionInventaire proposition{
      .fichiers = corpus->lus,
      .ignores = compte(documents->non_lus.size()),
      .hors_langue = std::move(corpus->hors_langue),
      .groupes = compte(jugement->compteurs.groupes),
      .identites = compte(redigee.identites),
      .ambigues = compte(redigee.ambigues),
      .basculees = compte(redigee.basculees),
      .mots_communs = compte(redigee.mots_communs),
      .ecartees_moisson = compte(moisson.ecartees.size()),
      .echecs_appel = compte(jugement->compteurs.echecs_appel),
      .coupes_budget = compte(jugement->compteurs.coupes_budget),
      .table_vide = redigee.identites == 0,
      .rapport = redigee.rapport,
      .entrees = {},
      .a_verifier = {},
  };
  // The table text is parsed back only when it names at least one identity; otherwise entrees
  // stays empty and table_vide is set.
  if (redigee.identites > 0) {
    auto entrees = lire_entrees_table(redigee.texte_table);
    if (!entrees) return tl::unexpected(std::move(entrees.error()));
    proposition.entrees = std::move(*entrees);
  }
  // Undecided groups are listed in judged order, which is the grouping's order of decreasing
  // occurrences.
  for (const GroupeJuge& groupe : jugement->groupes) {
    if (auto entree = expliquer_indecision(groupe)) proposition.a_verifier.push_back(std::move(*entree));
  }
  return proposition;
}

}  // namespace pseudonymisation::inventaire
