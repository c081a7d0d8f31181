/*
 * Carries one source document through a copy run. verifier_document finds its store identifier,
 * reading and checking the source only when no resumed identifier is given. pseudonymiser_document
 * checks the source again, creates the output folder, builds the optional judges and runs
 * preparer_envoi, then turns the outcome into Ecrit, Bloque or Arrete. Writing goes through
 * ecrire_copie, which renders into one hidden name and moves the twin and then the copy into place
 * with publier, removing what it left when a step fails.
 */
#include "commandes/copie_document.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <utility>

#include "depot/chemin_existant.hpp"
#include "enveloppe/sortie_locale.hpp"
#include "envoi/envoi.hpp"
#include "modele/pseudonymes.hpp"
#include "paquet/dossier_copies.hpp"
#include "sources/sources.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation::commandes {

namespace fs = std::filesystem;

namespace {

// Replaces the refusal text when message_de_refus finds compliance wording in it, so the user is
// pointed at the assistant's address setting rather than the gate's own words.
constexpr std::string_view juge_refuse =
    "le module a refusé ce juge. Vérifiez l'adresse de l'assistant dans les réglages — réseau local et "
    "tunnel "
    "(SSH, WireGuard) sont permis.";

// Where the copy is rendered before it takes its number: a hidden name, which
// no listing of sources or copies takes up. One copy run at a time writes into
// a copies folder, so one name serves; a file left by a killed run is
// overwritten by the next copy.
constexpr std::string_view nom_copie_en_cours = ".copie-en-cours.docx";

// A null token means no stop can ever be asked, so it reads as false.
bool arret_demande(const JetonArret* stop) { return stop != nullptr && stop->demande(); }

// The document read by the engine, or why it cannot be copied.
Issue<DocumentExtrait> lire_en_francais(const fs::path& source) {
  auto lu = sources::lire_document_francais(source);
  if (!lu) return tl::unexpected(std::move(lu.error()));
  // A readable document in another language is a failure here, carried as the sentence built from
  // the displayed file name and the detected language's name.
  if (const auto* langue = std::get_if<sources::LangueEtrangere>(&*lu)) {
    return tl::unexpected(message_pas_en_francais(paquet::nom_affiche(source), langue->nom));
  }
  // Both other cases have returned, so only the extracted document remains.
  return std::get<DocumentExtrait>(std::move(*lu));
}

std::string message_de_refus(const RefusEnvoi& refus) {
  std::string message = refus.cause.message();
  // The words by which the compliance gate refuses a judge whose surfaces
  // would leave the machine.
  if (message.find("conformité") != std::string::npos || message.find("prérequis") != std::string::npos) {
    return std::string(juge_refuse);
  }
  return message;
}

// Moves a rendered file to its name; never over a file that stands there.
Issue<void> publier(const fs::path& rendu, const fs::path& cible, Fichiers& fichiers) {
  // publie holds an error when the rename itself fails and false when the target name is taken;
  // only true means the file moved.
  auto publie = fichiers.renommer_sans_remplacer(rendu, cible);
  if (!publie) return tl::unexpected(fmt::format("écriture de la copie : {}", publie.error().cause));
  if (!*publie) {
    (void)fichiers.supprimer(rendu);
    return tl::unexpected(fmt::format(
        "« {} » existe déjà dans le dossier des copies : aucune copie n'est écrite par-dessus un fichier.",
        paquet::nom_affiche(cible)));
  }
  return {};
}

// The copy and its twin rendered beside their numbered names, then put in
// place twin first: a copy on disk always has its twin.
Issue<void> ecrire_copie(const EnvoiPrepare& envoi, const fs::path& source, const fs::path& copie,
                         const std::vector<std::string>& surligner, Fichiers& fichiers) {
  // The guard is checked on the hidden name in the copy's own folder, so the render and its final
  // name share one folder.
  auto en_cours = SortieLocale::verifier(copie.parent_path() / nom_copie_en_cours, source);
  if (!en_cours) return tl::unexpected(std::move(en_cours.error()));
  if (auto ecrite = ecrire_sortie(envoi.texte, *en_cours, surligner); !ecrite) {
    return tl::unexpected(texte_erreur(ecrite.error()));
  }
  const auto jumeau = chemin_jumeau_markdown(copie);
  const auto jumeau_en_cours = chemin_jumeau_markdown(en_cours->chemin());
  // The hidden name ends in ".docx", so jumeau_en_cours is always present; jumeau is absent only
  // when the copy name is itself Markdown, and then only the copy is published.
  if (jumeau && jumeau_en_cours) {
    if (auto publie = publier(*jumeau_en_cours, *jumeau, fichiers); !publie) {
      (void)fichiers.supprimer(en_cours->chemin());
      return publie;
    }
  }
  auto publie = publier(en_cours->chemin(), copie, fichiers);
  // A twin without its copy would be taken for a copy of its own.
  if (!publie && jumeau && jumeau_en_cours) (void)fichiers.supprimer(*jumeau);
  return publie;
}

}  // namespace

std::string message_pas_en_francais(std::string_view nom, std::string_view langue) {
  return fmt::format(
      "Ce document n'est pas en français : « {} ». Il semble écrit en {}.\n\nPour l'instant, l'app ne lit "
      "que "
      "le français. Dans une autre langue, les noms ne seraient pas bien trouvés — le document ne serait pas "
      "protégé.\n\nRien n'a été lu. Choisissez un fichier en français, ou écrivez la liste vous-même.",
      nom, langue);
}

Issue<std::string> verifier_document(depot::Depot& depot, const fs::path& source,
                                     const std::optional<std::string>& en_cours_id) {
  // A resumed identifier returns at once, skipping the language check; pseudonymiser_document
  // reads the source again anyway.
  if (en_cours_id) return *en_cours_id;
  auto lu = lire_en_francais(source);
  if (!lu) return tl::unexpected(std::move(lu.error()));
  const DocumentExtrait& document = *lu;
  // A fingerprint already in the store reuses that document, so the same source ingested twice
  // keeps one identifier.
  if (auto connu = depot.document_par_empreinte(document.empreinte_source)) return *connu;
  auto ingere =
      depot.ingerer_document(source.string(), std::nullopt,
                             {document.texte, document.empreinte_source, document.format, document.segments});
  if (!ingere) return tl::unexpected(texte_erreur(ingere.error()));
  return ingere->document.id;
}

Issue<IssueDocument> pseudonymiser_document(Stockage& stockage, const DocumentACopier& document,
                                            const std::optional<reglages::JugeLocal>& reglage,
                                            const std::shared_ptr<RapportAvancement>& rapport,
                                            const JetonArret* stop, Fichiers& fichiers,
                                            const client_local::AccesReseau& reseau) {
  // Checked first, so a stop seen before the document costs no read, no folder creation and no
  // judge setup.
  if (arret_demande(stop)) return Arrete{};
  // Read on every pass, a resumed document included, only to check it: the
  // pipeline treats the stored text.
  if (auto francais = lire_en_francais(document.source); !francais) {
    return tl::unexpected(std::move(francais.error()));
  }
  // A bare file name has no parent folder to create.
  if (document.copie.has_parent_path()) {
    if (auto zone = fichiers.creer_dossiers(document.copie.parent_path()); !zone) {
      return tl::unexpected(fmt::format("création de la zone de sortie : {}", zone.error().cause));
    }
  }

  std::unique_ptr<arbitre_llm::JugeLlm> juge_mentions;
  std::unique_ptr<arbitre_llm::JugeLlm> juge_constats;
  // Judges are built only when settings exist and the model name is not blank after trimming;
  // otherwise both pointers stay null and the pipeline gets no judges.
  if (reglage && !rogner(reglage->modele).empty()) {
    // The mentions judge (false) is built before the findings judge (true); a failure of either
    // returns its sentence before the pipeline runs.
    auto mentions = preparer_juge(*reglage, false, rapport, stop, reseau);
    if (!mentions) return tl::unexpected(std::move(mentions.error()));
    auto constats = preparer_juge(*reglage, true, rapport, stop, reseau);
    if (!constats) return tl::unexpected(std::move(constats.error()));
    juge_mentions = std::move(*mentions);
    juge_constats = std::move(*constats);
  }

  // The two unique_ptr keep the judges alive for the whole call, while the pipeline only borrows
  // raw pointers to them.
  const auto envoi = preparer_envoi(stockage, document.table, document.document_id, fournisseur_poste_local,
                                    {.verdicts_manuels = document.verdicts,
                                     .juge_mentions = juge_mentions.get(),
                                     .juge_constats = juge_constats.get(),
                                     .decisions_hotes = &document.decisions_hotes},
                                    *rapport);
  // A stop during the judges' work leaves questions unanswered: whatever the
  // pipeline concluded from them, the run was stopped.
  if (arret_demande(stop)) return Arrete{};
  // A refusal is no failure of the call: it becomes Bloque, with the findings' lines when the
  // refusal carries blocked text and an empty list otherwise.
  if (!envoi) {
    const RefusEnvoi& refus = envoi.error();
    return Bloque{
        .source = document.source,
        .document_id = document.document_id,
        .constats = refus.bloque ? lignes_de_constats(refus.bloque->constats, refus.bloque->texte)
                                 : std::vector<LigneConstat>{},
        .message = message_de_refus(refus),
    };
  }

  // The guard is checked on the final numbered name before anything is rendered; ecrire_copie
  // checks the hidden name on its own.
  auto gardee = SortieLocale::verifier(document.copie, document.source);
  if (!gardee) return tl::unexpected(std::move(gardee.error()));
  const auto surligner = textes_a_surligner(stockage, document.table.table.entrees, document.document_id);
  // The last stop check falls after the highlight list is built and before any file is written.
  if (arret_demande(stop)) return Arrete{};
  if (auto ecrite = ecrire_copie(*envoi, document.source, document.copie, surligner, fichiers); !ecrite) {
    return tl::unexpected(std::move(ecrite.error()));
  }
  // The twin is reported only when depot::chemin_existant finds it on disk, and never for a
  // Markdown copy name.
  const auto jumeau = chemin_jumeau_markdown(document.copie);
  return Ecrit{
      .source = document.source,
      .copie = document.copie,
      .jumeau = jumeau ? depot::chemin_existant(*jumeau, fichiers) : std::nullopt,
      .fuite_assumee = envoi->bilan_verdicts.fuite_assumee != 0,
  };
}

Issue<std::unique_ptr<arbitre_llm::JugeLlm>> preparer_juge(const reglages::JugeLocal& reglage, bool constats,
                                                           std::shared_ptr<RapportAvancement> rapport,
                                                           const JetonArret* stop,
                                                           client_local::AccesReseau acces) {
  // Each call builds its own judge, which takes over the report pointer.
  auto juge = arbitre_llm::nouveau_juge(reglage.endpoint, reglage.modele, std::move(rapport), acces);
  if (!juge) return tl::unexpected(std::move(juge.error()));
  (*juge)->poser_portee(constats);
  // Effort and parallel calls are set only when the settings give them, otherwise the judge keeps
  // its own values; the token limit is always set.
  if (reglage.effort) (*juge)->poser_effort(*reglage.effort);
  (*juge)->poser_max_jetons(reglage.max_jetons);
  if (reglage.paralleles) (*juge)->poser_paralleles(*reglage.paralleles);
  // The lambda keeps the raw token pointer, so the token must outlive every use the judge makes of
  // it.
  if (stop != nullptr) (*juge)->poser_arret([stop] { return stop->demande(); });
  return std::move(*juge);
}

std::vector<std::string> textes_a_surligner(Stockage& stockage,
                                            const std::vector<EntreeCorrespondance>& entrees,
                                            std::string_view document_id) {
  std::vector<std::string> textes;
  const auto garder = [&](std::string texte) {
    // Texts under two characters are dropped, counted by nombre_de_caracteres.
    if (nombre_de_caracteres(texte) >= 2) textes.push_back(std::move(texte));
  };
  for (const EntreeCorrespondance& entree : entrees) {
    // Entries without a pseudonym add nothing.
    if (entree.pseudonyme) garder(texte_pseudonyme(*entree.pseudonyme));
  }
  for (const Remplacement& remplacement : stockage.lire_carte(document_id)) garder(remplacement.substitut);
  // The sort is stable, so texts of equal length keep their gathering order, table pseudonyms
  // before map substitutes. Example: {"Ab","Xyz","Ab"} becomes {"Xyz","Ab","Ab"}.
  std::stable_sort(textes.begin(), textes.end(), [](const std::string& a, const std::string& b) {
    return nombre_de_caracteres(a) > nombre_de_caracteres(b);
  });
  // The set holds views into textes, which does not change while they are used; the first
  // occurrence wins, so the sorted order survives. The example above ends as {"Xyz","Ab"}.
  std::set<std::string_view> vus;
  std::vector<std::string> uniques;
  for (const std::string& texte : textes) {
    if (vus.insert(texte).second) uniques.push_back(texte);
  }
  return uniques;
}

std::optional<fs::path> chemin_jumeau_markdown(const fs::path& chemin) {
  // Example: "copie-1.docx" gives "docx" and returns "copie-1.md"; "notes.MD" lowers to "md" and
  // returns none.
  std::string extension = chemin.extension().string();
  if (!extension.empty()) extension.erase(0, 1);
  // An extension that is not valid UTF-8 counts as empty, so it can match neither Markdown name
  // and the path gets a twin.
  if (!est_utf8_valide(extension)) extension.clear();
  extension = en_minuscules(extension);
  if (extension == "md" || extension == "markdown") return std::nullopt;
  return fs::path(chemin).replace_extension("md");
}

std::string texte_erreur(const ErreurPseudonymisation& erreur) { return erreur.message(); }

}  // namespace pseudonymisation::commandes
