// A French document from its file to the journal: read, ingested in the real
// store, sent through the pipeline with an attested table and scripted
// judges, and found again in the store once reopened from disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "depot/depot.hpp"
#include "envoi/envoi.hpp"
#include "gazetteer/forme.hpp"
#include "ingestion/lecture_source.hpp"
#include "outils/envois.hpp"
#include "outils/juge_scripte.hpp"
#include "scan/index_scan.hpp"
#include "scan/scanner.hpp"

namespace pseudonymisation {
namespace {

namespace fs = std::filesystem;

// The meeting report in which each identifier appears, in order: the names, a phone number, an
// e-mail address, an account number, a SIRET and a host name. The health paragraph comes last, so
// `segments.back()` below is that paragraph.
constexpr std::string_view COMPTE_RENDU =
    "Compte rendu de la réunion du 12 mars\n"
    "\n"
    "Jean Dupont, directeur de la Banque Ravenel, a présenté le budget de l'année. Marie Dupont a demandé le "
    "calendrier des livrables.\n"
    "\n"
    "On peut joindre M. Dupont au 06 12 34 56 78 ou par courriel à jean.dupont@ravenel.fr.\n"
    "\n"
    "Le virement part du compte FR76 3000 6000 0112 3456 7890 189 ; le SIRET de la banque est le "
    "732 829 320 00074.\n"
    "\n"
    "Le site www.banque-ravenel.fr présente l'équipe de la banque Ravenel.\n"
    "\n"
    "Marie Dupont suit un traitement pour sa santé : ce passage reste confidentiel.\n";

TEST(EnvoiDeBoutEnBout, DuFichierAuJournalSansRienDeReel) {
  // The directory name includes the process id, so runs in parallel processes do not share files.
  // Removing it first clears anything left by an earlier run that used the same name.
  const fs::path dossier = fs::temp_directory_path() / ("pseudo-envoi-bout-" + std::to_string(::getpid()));
  fs::remove_all(dossier);
  fs::create_directories(dossier);
  const fs::path source = dossier / "compte-rendu.txt";
  ASSERT_TRUE(fichiers_du_systeme().ecrire_durable(source, COMPTE_RENDU));

  auto lu = lire_source(source);
  ASSERT_TRUE(lu) << lu.error().message();
  // The health paragraph is sensitive: it stays home.
  ASSERT_EQ(lu->segments.back().sensibilite, Sensibilite::Haute);

  const fs::path dossier_depot = dossier / "depot";
  std::string document_id;
  {
    // This store lives only until the closing brace. The send below therefore works on a store
    // reopened from disk, not on the copy that did the ingestion.
    auto depot = depot::ouvrir_depot(dossier_depot);
    ASSERT_TRUE(depot) << depot.error();
    // No path override is given, and the text, fingerprint, format and segments all come from
    // `lire_source`. Segment sensitivity is therefore whatever the reader assigned, which includes
    // the `Haute` health paragraph.
    auto ingere = (*depot)->ingerer_document(source.string(), std::nullopt,
                                             {lu->texte, lu->empreinte_source, lu->format, lu->segments});
    ASSERT_TRUE(ingere) << ingere.error().message();
    document_id = ingere->document.id;
  }

  auto depot = depot::ouvrir_depot(dossier_depot);
  ASSERT_TRUE(depot) << depot.error();
  // The helper table of persons is attested, so it counts as validated. The second member of the
  // `TableAttestee` is left empty.
  const TableAttestee attestee{outils_test::attestee(outils_test::table_de_personnes()), {}};
  essais::JugeScripte juge_mentions;
  essais::JugeScripte juge_constats;
  // Only the second judge is switched to findings, so each judge plays its own role in the
  // pipeline.
  juge_constats.pour_les_constats = true;
  DecisionsHotes decisions;
  // The bank's host is marked for replacement. Its literal form must then be missing from the sent
  // text, as the list checked below requires.
  decisions.remplaces.insert("banque-ravenel.fr");
  RapportMuet rapport;
  const auto envoi = preparer_envoi(
      **depot, attestee, document_id, "poste-local",
      {.juge_mentions = &juge_mentions, .juge_constats = &juge_constats, .decisions_hotes = &decisions},
      rapport);
  ASSERT_TRUE(envoi) << envoi.error().cause.message();
  const std::string& texte = envoi->texte;

  // Both the text and each real form go through `normaliser_forme`. A form that differs only in
  // the way the normalizer folds it still counts as a leak.
  const std::string forme = normaliser_forme(texte);
  for (const EntreeCorrespondance& e : attestee.table.entrees) {
    for (const std::string& reelle : e.formes_reelles) {
      EXPECT_EQ(forme.find(normaliser_forme(reelle)), std::string::npos) << reelle << " dans\n" << texte;
    }
  }
  // These bare stems are searched whatever the table lists. They catch surnames that appear alone
  // or inside the e-mail address.
  for (const std::string_view reel : {"dupont", "ravenel"}) {
    EXPECT_EQ(forme.find(reel), std::string::npos) << reel << " dans\n" << texte;
  }
  // These identifiers are searched raw in the exact sent text. "santé" occurs only in the health
  // paragraph, so its absence shows that the paragraph was dropped.
  for (const std::string_view identifiant :
       {"06 12 34 56 78", "jean.dupont@ravenel.fr", "FR76 3000 6000 0112 3456 7890 189", "732 829 320 00074",
        "banque-ravenel.fr", "santé"}) {
    EXPECT_EQ(texte.find(identifiant), std::string::npos) << identifiant << " dans\n" << texte;
  }
  // The sent text is rescanned with an index built from the same table and the same host
  // decisions. Nothing may be found.
  EXPECT_TRUE(scanner_texte(construire_index_scan(attestee.table), texte, &decisions).empty()) << texte;
  // The one excluded segment is the `Haute` health paragraph checked at the start.
  EXPECT_EQ(envoi->entree.nb_segments_exclus, 1u);

  // The first handle is released before the reopen, so the checks below read only what was
  // persisted.
  depot->reset();
  const auto rouvert = depot::ouvrir_depot(dossier_depot);
  ASSERT_TRUE(rouvert) << rouvert.error();
  const depot::Contenu contenu = (*rouvert)->contenu();
  ASSERT_EQ(contenu.pseudonymisations.size(), 1u);
  EXPECT_EQ(contenu.pseudonymisations[0].document_id, document_id);
  EXPECT_EQ(contenu.pseudonymisations[0].empreinte_pseudo, envoi->empreinte_pseudo);
  // The count of replacements recorded for the pseudonymisation must equal the size of the
  // document's map in the reopened store.
  EXPECT_EQ(contenu.pseudonymisations[0].nb_remplacements, contenu.cartes.at(document_id)->size());
  // The journal holds exactly this send's entry, as it was returned by `preparer_envoi`.
  EXPECT_EQ(contenu.envois, std::vector<EntreeEnvoi>{envoi->entree});
  fs::remove_all(dossier);
}

}  // namespace
}  // namespace pseudonymisation
