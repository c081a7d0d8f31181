/*
 * Runs the copy step of a session. corps_traiter checks the given path, keeps the phrase and the
 * source in the host state, lists the sources and reads the assistant setting, then returns a
 * heavy part that runs traiter_bloquant under the session. traiter_bloquant checks where each
 * source lies, starts a fresh work list, and either pauses on the web sites it found or goes
 * straight to creer_copies. creer_copies numbers and writes one source at a time and takes it off
 * etat.restants only once it is written or skipped as not French. A stop, a pause on residual
 * findings or a failure therefore leaves the rest for the next call. Every answer is a BilanCopies
 * built from the host state's lists.
 */
#include "commandes/commande_copies.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "coffre/phrase_secrete.hpp"
#include "commandes/commande_hotes.hpp"
#include "commandes/copie_document.hpp"
#include "commandes/residus.hpp"
#include "depot/lien_session.hpp"
#include "paquet/dossier_copies.hpp"
#include "paquet/fichiers_du_paquet.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation::commandes {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view message_sans_cle =
    "confirmez les faux noms avec la clé de restitution avant de créer les copies.";

std::string affiche(const fs::path& chemin) { return reparer_utf8(chemin.string()); }

// The documents written so far: each gave one ".docx" entry, its twin another.
std::uint32_t documents_ecrits(const std::vector<CopieEcrite>& ecrits) {
  // Only destinations ending in .docx are counted, so a twin with another extension does not count
  // twice: {a.docx, a.md, b.docx} gives 2.
  return static_cast<std::uint32_t>(std::count_if(ecrits.begin(), ecrits.end(), [](const CopieEcrite& e) {
    return fs::path(e.destination).extension() == ".docx";
  }));
}

std::vector<HoteATrancher> hotes_vers_vue(const std::vector<LigneSite>& sites) {
  std::vector<HoteATrancher> vues;
  vues.reserve(sites.size());
  for (const LigneSite& site : sites) vues.push_back({site.hote, site.extraits});
  return vues;
}

// The answer with the host state's lists; the rest is the caller's.
BilanCopies bilan(const EtatHote& etat) {
  BilanCopies b;
  b.ecrits = etat.ecrits;
  b.ignores = etat.ignores;
  b.hors_langue = etat.hors_langue;
  // The sources still waiting are reported as a count, not as names.
  b.restants = etat.restants.size();
  return b;
}

std::optional<std::string> message_paires_incompletes(const std::vector<std::string>& noms) {
  // With no failed pairs there is no message, so the final answer carries none.
  if (noms.empty()) return std::nullopt;
  std::vector<std::string> cites;
  for (const std::string& nom : noms) cites.push_back(fmt::format("« {} »", nom));
  return fmt::format(
      "copies écrites, mais les paires de retour de {} n'ont pas pu être enregistrées dans le dossier des "
      "copies : la restitution des identifiants de ces documents pourrait être incomplète.",
      fmt::join(cites, ", "));
}

// The copies of `source` go into the copies folder of `base`: refused when
// the source does not lie beside that folder (its copy would mix with those
// of another folder) or when that folder is not the one of the package's table.
Issue<void> verifier_accord(const fs::path& base, const fs::path& source,
                            const std::optional<fs::path>& table_paquet, Fichiers& fichiers) {
  const fs::path copies = paquet::chemin_dossier_copies(base, fichiers);
  // A bare file name has no parent path; it is taken to lie in the current folder ".".
  const auto dossier_de = [](const fs::path& chemin) {
    return chemin.has_parent_path() ? chemin.parent_path() : fs::path(".");
  };
  if (!paquet::meme_emplacement(dossier_de(source), dossier_de(copies), fichiers)) {
    return tl::unexpected(fmt::format(
        "« {} » n'est pas dans le dossier de cette session : sa copie se mêlerait à celles d'un autre "
        "dossier. Choisissez un fichier ou le dossier de cette session, ou commencez un nouveau traitement.",
        paquet::nom_affiche(source)));
  }
  // Without a package table this second check is skipped.
  if (table_paquet && !paquet::meme_emplacement(copies, dossier_de(*table_paquet), fichiers)) {
    return tl::unexpected(fmt::format(
        "les copies de « {} » n'iraient pas dans le dossier des copies de la table ouverte : choisissez la "
        "source de ces copies, ou commencez un nouveau traitement.",
        paquet::nom_affiche(source)));
  }
  return {};
}

// Whether a file already bears this number in the copies folder of `base`,
// as the copy or as its twin.
tl::expected<bool, std::string> numero_pris(const fs::path& base, std::uint32_t numero, Fichiers& fichiers) {
  const fs::path copie = sources::chemin_copie(base, numero, fichiers);
  // A number is taken if either the copy path or the same path with the extension md already
  // exists. A failed presence check ends the search with its cause instead of an answer.
  for (const fs::path& chemin : {copie, fs::path(copie).replace_extension("md")}) {
    auto present = fichiers.presence(chemin);
    if (!present)
      return tl::unexpected(fmt::format("lecture du dossier des copies : {}", present.error().cause));
    if (*present) return true;
  }
  return false;
}

// Reads the list of copied files, numbers the source and writes the list back.
Issue<std::uint32_t> numeroter(const fs::path& table, std::string_view cle, const fs::path& base,
                               const fs::path& source, Fichiers& fichiers) {
  auto copies = paquet::lire_correspondance_copies(table, cle, fichiers);
  if (!copies) return tl::unexpected(std::move(copies.error()));
  // numero_pris is given as the test for whether a candidate number is already used on disk in the
  // copies folder of base.
  auto numero = paquet::numeroter_fichier(*copies, paquet::nom_affiche(source),
                                          [&](std::uint32_t n) { return numero_pris(base, n, fichiers); });
  if (!numero) return tl::unexpected(std::move(numero.error()));
  // The list is read and written back with the same key. The number is returned only after the
  // write succeeds, so a failed write yields no number.
  if (auto ecrite = paquet::ecrire_correspondance_copies(table, *copies, cle, fichiers); !ecrite) {
    return tl::unexpected(std::move(ecrite.error()));
  }
  return *numero;
}

}  // namespace

Issue<std::optional<reglages::JugeLocal>> reglage_des_runs(Coquille& coquille, Fichiers& fichiers) {
  auto reglage = reglages::lire_reglage_juge(coquille, fichiers);
  if (!reglage) return tl::unexpected(std::move(reglage.error()));
  // A model that is blank after trimming means the runs go without the assistant: an empty
  // optional, not an error.
  if (rogner(reglage->modele).empty()) return std::optional<reglages::JugeLocal>();
  return std::optional<reglages::JugeLocal>(std::move(*reglage));
}

DeFond<BilanCopies, std::string, std::optional<std::string>> corps_traiter(Fichiers& fichiers,
                                                                           client_local::AccesReseau reseau) {
  return [&fichiers, reseau](ContexteFond& contexte, std::string chemin,
                             std::optional<std::string> phrase) -> Issue<PartieLourde<BilanCopies>> {
    std::string vide;
    // The phrase is handed to coffre::EffaceEnSortant for the whole body; when there is no phrase,
    // an empty local string is given instead.
    const coffre::EffaceEnSortant efface_phrase(phrase ? *phrase : vide);
    const std::string donne(rogner(chemin));
    if (donne.empty()) return tl::unexpected(std::string("indiquez un fichier ou un dossier."));
    auto pose = contexte.session->avec([&](EtatHote& etat) -> Issue<void> {
      // A blank phrase is ignored. Otherwise the package table, if there is one, must open with
      // this phrase before the session retains it, so a phrase that fails to open the table is
      // never kept.
      if (phrase && !rogner(*phrase).empty()) {
        if (etat.chemin_table_paquet) {
          auto table = paquet::ouvrir_table_du_paquet(*etat.chemin_table_paquet, *phrase, fichiers);
          if (!table) return tl::unexpected(std::move(table.error()));
        }
        if (auto retenue = etat.phrase.poser(rogner(*phrase)); !retenue) {
          return tl::unexpected(retenue.error().message());
        }
      }
      // Only the first call sets the source and poses the session link; later calls keep the
      // source already chosen.
      if (!etat.chemin_source) {
        etat.chemin_source = fs::path(donne);
        if (auto lien = poser_lien_depuis_etat(etat, contexte.coquille, fichiers); !lien) return lien;
      }
      return {};
    });
    if (!pose) return tl::unexpected(std::move(pose.error()));
    // The listing and the setting are read after the session call has returned, so their failures
    // end the call before any heavy part is built.
    auto liste = sources::lister_sources(fs::path(donne), fichiers);
    if (!liste) return tl::unexpected(std::move(liste.error()));
    auto reglage = reglage_des_runs(contexte.coquille, fichiers);
    if (!reglage) return tl::unexpected(std::move(reglage.error()));

    RecepteurEvenements& evenements = contexte.evenements;
    // The heavy part holds the session by shared pointer and owns the moved list and setting. The
    // sink and the file access are captured by reference.
    return [&evenements, &fichiers, reseau, session = contexte.session, liste = std::move(*liste),
            reglage = std::move(*reglage)](const JetonArret& stop) {
      return traiter_bloquant(evenements, *session, liste, reglage, stop, fichiers, reseau);
    };
  };
}

Issue<BilanCopies> traiter_bloquant(RecepteurEvenements& evenements, Session& session,
                                    const sources::ListeSources& liste,
                                    const std::optional<reglages::JugeLocal>& reglage, const JetonArret& stop,
                                    Fichiers& fichiers, const client_local::AccesReseau& reseau) {
  return session.avec([&](EtatHote& etat) -> Issue<BilanCopies> {
    if (!etat.table_attestee) return tl::unexpected(std::string(message_sans_table));
    // With a package table, every source is checked before any state is reset, so a refused folder
    // leaves the previous work untouched.
    if (etat.chemin_table_paquet) {
      for (const fs::path& source : liste.sources) {
        const fs::path base = etat.chemin_source.value_or(source);
        if (auto accord = verifier_accord(base, source, etat.chemin_table_paquet, fichiers); !accord) {
          return tl::unexpected(std::move(accord.error()));
        }
      }
    }
    vider_travail(etat);
    etat.restants = liste.sources;
    etat.ignores = liste.ignores;

    // Sources found outside the language are added to hors_langue. When no web site is found, the
    // copies are written at once in this same session call. Otherwise the run pauses with the
    // sites listed for the user to keep or replace.
    auto reperes = reperer_hotes(etat.restants, *etat.table_attestee);
    if (!reperes) return tl::unexpected(std::move(reperes.error()));
    for (std::string& nom : reperes->hors_langue) etat.hors_langue.push_back(std::move(nom));
    if (reperes->sites.empty()) return creer_copies(etat, reglage, stop, evenements, fichiers, reseau);

    etat.hotes_en_attente = std::move(reperes->sites);
    BilanCopies sites = bilan(etat);
    sites.hotes = hotes_vers_vue(etat.hotes_en_attente);
    sites.message = "Gardez ou remplacez chaque site avant d’écrire les copies.";
    return sites;
  });
}

Issue<BilanCopies> creer_copies(EtatHote& etat, const std::optional<reglages::JugeLocal>& reglage,
                                const JetonArret& stop, RecepteurEvenements& evenements, Fichiers& fichiers,
                                const client_local::AccesReseau& reseau) {
  // Both paths are copied before the loop, so every file of the run is checked against the same
  // values.
  const std::optional<fs::path> table_paquet = etat.chemin_table_paquet;
  const std::optional<fs::path> chemin_source = etat.chemin_source;
  if (!etat.table_attestee) return tl::unexpected(std::string(message_sans_table));
  // A missing phrase or package table is reported only inside the loop, so with nothing left to
  // copy the call still ends normally.
  const bool paquet_incomplet = !etat.phrase.presente() || !table_paquet;
  EmetteurAvancement avancement(evenements);

  while (!etat.restants.empty()) {
    const fs::path source = etat.restants.front();
    // The stop is checked before each file. The answer then holds what has been written so far,
    // with the current source still first in restants.
    if (stop.demande()) return rapport_copies(etat, std::string(message_arrete));
    const fs::path base = chemin_source.value_or(source);
    const std::string nom = paquet::nom_affiche(source);
    if (paquet_incomplet) return tl::unexpected(std::string(message_sans_cle));
    if (auto accord = verifier_accord(base, source, table_paquet, fichiers); !accord) {
      return tl::unexpected(std::move(accord.error()));
    }
    auto numero = numeroter(*table_paquet, etat.phrase.texte(), base, source, fichiers);
    if (!numero) return tl::unexpected(std::move(numero.error()));
    const fs::path copie = sources::chemin_copie(base, *numero, fichiers);

    // Progress counts documents, not entries: with 2 documents written and 3 sources remaining, it
    // reports file 3 of 5.
    const std::uint32_t faits = documents_ecrits(etat.ecrits);
    avancement.emettre(
        {.fichier = faits + 1, .fichiers = faits + static_cast<std::uint32_t>(etat.restants.size())});

    auto document_id = verifier_document(*etat.depot, source, etat.en_cours_id);
    if (!document_id) {
      // Only a refusal whose text contains "pas en français" is skipped: the source leaves the
      // list and its name is added to hors_langue once. Any other error ends the run with the
      // source still pending.
      if (document_id.error().find("pas en français") == std::string::npos) {
        return tl::unexpected(std::move(document_id.error()));
      }
      etat.restants.erase(etat.restants.begin());
      if (std::find(etat.hors_langue.begin(), etat.hors_langue.end(), nom) == etat.hors_langue.end()) {
        etat.hors_langue.push_back(nom);
      }
      continue;
    }

    // The engine gets its own emitter for this document, sending to the same sink, together with
    // the session's verdicts and site decisions.
    auto issue = pseudonymiser_document(
        *etat.depot,
        {*etat.table_attestee, source, *document_id, copie, etat.verdicts_retenus, etat.decisions_hotes},
        reglage, std::make_shared<EmetteurAvancement>(evenements), &stop, fichiers, reseau);
    if (!issue) return tl::unexpected(std::move(issue.error()));
    if (std::holds_alternative<Arrete>(*issue)) return rapport_copies(etat, std::string(message_arrete));
    // Blocked on residual findings: the source stays at the front of restants, and its id and
    // findings are kept for the next call to use once the verdicts are given.
    if (auto* bloque = std::get_if<Bloque>(&*issue)) {
      etat.en_cours = source;
      etat.en_cours_id = bloque->document_id;
      etat.residus_en_attente = std::move(bloque->constats);
      BilanCopies pause = bilan(etat);
      pause.en_cours = affiche(source);
      pause.residus = residus_vers_vue(etat.residus_en_attente);
      pause.message = std::move(bloque->message);
      return pause;
    }
    const Ecrit& ecrit = std::get<Ecrit>(*issue);
    // Only after a write does the source leave the list and the pause state clear. A twin adds a
    // second entry with the same source.
    etat.restants.erase(etat.restants.begin());
    etat.en_cours.reset();
    etat.en_cours_id.reset();
    etat.residus_en_attente.clear();
    etat.ecrits.push_back({affiche(source), affiche(ecrit.copie), ecrit.fuite_assumee});
    if (ecrit.jumeau) etat.ecrits.push_back({affiche(source), affiche(*ecrit.jumeau), ecrit.fuite_assumee});
    // The copy stands whatever happens to its pairs; the answer says what
    // restitution may then miss.
    if (auto fusion = fusionner_paires_du_paquet(etat, fichiers); !fusion) {
      etat.paires_incompletes.push_back(nom);
    }
  }

  // If nothing was written and some sources were not French, the whole run is refused with the
  // list of those sources.
  if (etat.ecrits.empty() && !etat.hors_langue.empty()) {
    return tl::unexpected(sources::message_aucun_francais(etat.hors_langue));
  }
  BilanCopies fini = bilan(etat);
  fini.message = message_paires_incompletes(etat.paires_incompletes);
  // termine is set only here, once every source has been handled.
  fini.termine = true;
  return fini;
}

// Builds the answer of a paused or stopped run from the host state: the current source, the
// pending findings and the pending sites.
BilanCopies rapport_copies(const EtatHote& etat, std::optional<std::string> message) {
  BilanCopies b = bilan(etat);
  if (etat.en_cours) b.en_cours = affiche(*etat.en_cours);
  b.residus = residus_vers_vue(etat.residus_en_attente);
  b.hotes = hotes_vers_vue(etat.hotes_en_attente);
  b.message = std::move(message);
  return b;
}

Issue<void> fusionner_paires_du_paquet(EtatHote& etat, Fichiers& fichiers) {
  // Without a phrase, a package table or an attested table there is nothing to merge, and the call
  // succeeds without writing anything.
  if (!etat.phrase.presente() || !etat.chemin_table_paquet || !etat.table_attestee) return {};
  return paquet::fusionner_paires_du_depot(*etat.chemin_table_paquet, etat.phrase.texte(), *etat.depot,
                                           etat.table_attestee->table, fichiers);
}

}  // namespace pseudonymisation::commandes
