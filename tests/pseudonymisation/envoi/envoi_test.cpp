/*
 * Runs executer_envoi end to end on a document stored in memory as D001, with an attested table of
 * persons and a report that records each stage. The Envoi fixture keeps store, table and report
 * across calls, so a test can send, change one input and send again on the same state. The cases
 * cover the outgoing text and its journal entry, derogations for sensitive segments, windows of
 * ambiguous replacements, manual identity verdicts, a findings judge, and refusals for an altered
 * table, an undeclared destination, and a failed recording or journal write.
 */
#include "envoi/envoi.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contexte/phrase.hpp"
#include "modele/empreinte.hpp"
#include "outils/envois.hpp"
#include "outils/juge_scripte.hpp"
#include "outils/stockage_memoire.hpp"
#include "scan/lignes_constats.hpp"
#include "unicode/positions.hpp"

namespace pseudonymisation {
namespace {

using essais::JugeScripte;
using essais::StockageMemoire;
using outils_test::attestee;
using outils_test::DocumentEssai;
using outils_test::RapportEnregistre;
using outils_test::table_de_personnes;

constexpr auto haute = Sensibilite::Haute;
constexpr auto regle = OrigineSensibilite::Regle;
constexpr auto validation = OrigineSensibilite::Validation;

// Holds everything a send touches; lancer always targets D001 through "poste-local", so repeated
// calls append to the same store.
struct Envoi {
  StockageMemoire stockage;
  // The table is attested when built; changing it afterwards, as the graine test does, makes it
  // differ from what was attested.
  TableCorrespondance table = attestee(table_de_personnes());
  RapportEnregistre rapport;

  // Text and segments are stored under D001 before any send.
  explicit Envoi(const DocumentEssai& document) { document.ranger(stockage, "D001"); }

  ResultatEnvoi lancer(const std::vector<DerogationSegment>& derogations = {},
                       const ArbitragesEnvoi& arbitrages = {}) {
    return executer_envoi(stockage, table, "D001", "poste-local", derogations, {}, arbitrages, rapport);
  }
};

TEST(ExecuterEnvoi, LeTexteSortantJointLesSegmentsInclusEtLeJournalEstCeQuiAEteConsigne) {
  Envoi e(DocumentEssai()
              .segment("Jean Dupont arrive.")
              .entre("\nMarie Dupont, entre deux segments.\n")
              .segment("La Banque Ravenel paie.")
              .entre("\n")
              .segment("Marie Dupont est malade.", haute, validation));

  const auto sans = e.lancer();
  ASSERT_TRUE(sans) << sans.error().cause.message();
  // Only the two plain segments go out, joined by a blank line; the text between segments, name
  // included, and the sensitive segment are left out.
  EXPECT_EQ(sans->texte, "Luc Martin arrive.\n\nLa Solvane SA paie.");
  // The opening call announces four stages, then each is reported as it starts.
  EXPECT_EQ(e.rapport.appels, (std::vector<std::string>{"ouvrir préparer 4", "1/4 préparer", "2/4 substituer",
                                                        "3/4 scanner", "4/4 consigner"}));
  ASSERT_EQ(e.stockage.envois.size(), 1u);
  const EntreeEnvoi& entree = sans->entree;
  // The entry returned is the one written to the journal.
  EXPECT_EQ(entree, e.stockage.envois.back());
  EXPECT_EQ(entree.document_id, "D001");
  EXPECT_EQ(entree.dossier, "dossier-essai");
  EXPECT_EQ(entree.fournisseur, "poste-local");
  EXPECT_EQ(entree.empreinte_texte, empreinte_hex(sans->texte));
  // A prepared send has none of date_envoi, adr_aipd or adr_charte set.
  EXPECT_EQ(entree.statut, StatutEnvoi::Prepare);
  EXPECT_FALSE(entree.date_envoi || entree.adr_aipd || entree.adr_charte);
  // Three segments: two sent, the validated sensitive one excluded.
  EXPECT_EQ(std::tie(entree.nb_segments_inclus, entree.nb_segments_exclus), std::make_tuple(2u, 1u));
  EXPECT_TRUE(entree.derogations.empty());
  // The record describes the whole document, excluded segment included.
  ASSERT_EQ(e.stockage.pseudonymisations.size(), 1u);
  EXPECT_EQ(e.stockage.pseudonymisations[0].empreinte_pseudo, sans->empreinte_pseudo);
  // Three replacements, the last from the excluded segment: Marie Dupont became Anne Bernard
  // though that line was not sent.
  EXPECT_EQ(e.stockage.cartes["D001"].size(), 3u);
  EXPECT_EQ(e.stockage.cartes["D001"].back().substitut, "Anne Bernard");

  // A derogation lets the sensitive segment go, and the journal keeps it.
  const std::vector<DerogationSegment> derogations = {{"D001-S0002", "accord écrit de la personne"}};
  // Second run on the same store appends a new journal entry with a larger id.
  const auto avec = e.lancer(derogations);
  ASSERT_TRUE(avec) << avec.error().cause.message();
  EXPECT_EQ(avec->texte, "Luc Martin arrive.\n\nLa Solvane SA paie.\n\nAnne Bernard est malade.");
  EXPECT_EQ(std::tie(avec->entree.nb_segments_inclus, avec->entree.nb_segments_exclus),
            std::make_tuple(3u, 0u));
  EXPECT_EQ(avec->entree.derogations, derogations);
  EXPECT_EQ(avec->entree, e.stockage.envois.back());
  EXPECT_GT(avec->entree.id, sans->entree.id);
}

// The windows follow the replacements' order whatever the order of the
// segments, and those outside what was sent say so.
TEST(ExecuterEnvoi, LesFenetresDesRemplacementsAmbigusTrieesEtMarqueesHorsEnvoi) {
  const std::string lundi = "Vu Dupont lundi.";
  const std::string mardi = "Vu Dupont mardi.";
  DocumentEssai document;
  document.texte = lundi + "\nDupont malade.\n" + mardi;
  // The store's order: Tuesday's line first, then Monday's, then the sensitive one.
  document.segments = {
      {.ordre = 0, .debut = 32, .fin = 48},
      {.ordre = 1, .debut = 0, .fin = 16},
      {.ordre = 2, .debut = 17, .fin = 31, .sensibilite = haute, .origine_sensibilite = regle}};
  Envoi e(document);
  const auto r = e.lancer();
  ASSERT_TRUE(r) << r.error().cause.message();

  // One window per "Dupont", each ambiguous between P1 and P2; the middle one lies in the excluded
  // sensitive line.
  ASSERT_EQ(r->fenetres.size(), 3u);
  const std::string contextes[] = {lundi, "Dupont malade.", mardi};
  for (std::uint64_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(r->fenetres[k].ordre, k);
    EXPECT_EQ(r->fenetres[k].surface, "Dupont");
    EXPECT_EQ(r->fenetres[k].code, "P1|P2");
    EXPECT_EQ(r->fenetres[k].contexte, contextes[k]);
    EXPECT_EQ(r->fenetres[k].hors_envoi, k == 1);
  }
  // Both counts are 2 against three windows, of which only the middle one is hors_envoi.
  EXPECT_EQ(r->nb_ambigus, 2u);
  EXPECT_EQ(r->nb_non_resolus, 2u);
  // Tuesday before Monday, as the store orders them.
  const std::string substitut = e.stockage.cartes["D001"][0].substitut;
  EXPECT_EQ(r->texte, "Vu " + substitut + " mardi.\n\nVu " + substitut + " lundi.");
}

// A real spelling the substitution left: refused with the findings and the
// text; confirmed by the user as an identity, it is replaced and recorded.
TEST(ExecuterEnvoi, UneIdentiteConfirmeeEstRemplaceeEtPorteeDansLaCarte) {
  // "Jeannot" is a real spelling the substitution does not replace, so the first run finds it in
  // the outgoing text.
  Envoi e(DocumentEssai().segment("Vu Jeannot hier.").entre("\n").segment("Jean Dupont aussi."));
  const auto refus = e.lancer();
  ASSERT_FALSE(refus);
  ASSERT_TRUE(refus.error().bloque);
  // The refusal carries the findings and the text they were made on.
  const ConstatsBloquants& bloque = *refus.error().bloque;
  EXPECT_EQ(bloque.texte, "Vu Jeannot hier.\n\nLuc Martin aussi.");
  ASSERT_EQ(bloque.constats.size(), 1u);
  EXPECT_EQ(refus.error().cause.message(),
            "envoi bloqué : 1 occurrence(s) résiduelle(s) détectée(s) — 1 jeton contenant (P1)");
  // A blocked send records neither a pseudonymisation nor a journal entry.
  EXPECT_TRUE(e.stockage.pseudonymisations.empty());
  EXPECT_TRUE(e.stockage.envois.empty());

  const LigneConstat ligne = lignes_de_constats(bloque.constats, bloque.texte).front();
  // The Bruit verdict matches no finding here and stays unused; the Identite one reuses the
  // finding's own code, surface and context fingerprint.
  const std::vector<VerdictManuel> verdicts = {
      verdict::Bruit{"O1", "Ravenel", ligne.empreinte_contexte},
      verdict::Identite{ligne.code, ligne.surface, ligne.empreinte_contexte}};
  const auto r = e.lancer({}, {.verdicts_manuels = verdicts});
  ASSERT_TRUE(r) << r.error().cause.message();
  EXPECT_EQ(r->texte, "Vu Luc hier.\n\nLuc Martin aussi.");
  EXPECT_EQ(r->bilan_verdicts,
            (BilanVerdicts{.utilises = {false, true}, .identite = 1, .identites_remplacees = 1}));
  const std::vector<Remplacement>& carte = e.stockage.cartes["D001"];
  ASSERT_EQ(carte.size(), 2u);
  EXPECT_EQ(carte[1].ordre, 1u);
  // Source span 3–10 is "Jeannot"; its record comes after the Jean Dupont one, as ordre 1.
  EXPECT_EQ(std::tie(carte[1].debut_source, carte[1].fin_source, carte[1].code, carte[1].substitut),
            std::make_tuple(3u, 10u, "P1", "Luc"));
  // The second line's substitute moved back with the shorter first name.
  EXPECT_EQ(carte[0].debut_pseudo, 13u);
  // empreinte_pseudo covers the pseudonymised document with its single newline, while
  // empreinte_texte covers the outgoing text with a blank line between segments.
  EXPECT_EQ(r->empreinte_pseudo, empreinte_hex("Vu Luc hier.\nLuc Martin aussi."));
  EXPECT_EQ(e.stockage.pseudonymisations.back().empreinte_pseudo, r->empreinte_pseudo);
  EXPECT_EQ(r->entree.empreinte_texte, empreinte_hex(r->texte));
}

TEST(ExecuterEnvoi, CeQueLeJugeDesConstatsTientPourDuBruitNeBloquePas) {
  Envoi e(DocumentEssai().segment("Vu Jeannot hier."));
  JugeScripte juge;
  juge.pour_les_constats = true;
  // The scripted judge answers its one batch with verdict_contenu, which the bilan counts as
  // noise.
  juge.lots = {{verdict_contenu}};
  const auto r = e.lancer({}, {.juge_constats = &juge});
  ASSERT_TRUE(r) << r.error().cause.message();
  ASSERT_EQ(juge.lots_recus.size(), 1u);
  // The judge receives the finding's surface with its whole segment as context.
  EXPECT_EQ(juge.lots_recus[0], (std::vector<ElementArbitrage>{{"Jeannot", "Vu Jeannot hier."}}));
  EXPECT_EQ(std::tie(r->bilan.soumis, r->bilan.bruit), std::make_tuple(1u, 1u));
  // Noise leaves "Jeannot" in place and the send reaches the journal.
  EXPECT_EQ(r->texte, "Vu Jeannot hier.");
  EXPECT_EQ(e.stockage.envois.size(), 1u);
}

TEST(ExecuterEnvoi, UnRefusFinalSansConstatNePortePasLeTexte) {
  Envoi e(DocumentEssai().segment("Jean Dupont arrive."));
  // Changing the content after attestation makes the two fingerprints differ.
  e.table.graine = 43;  // changed after the attestation
  const auto r = e.lancer();
  ASSERT_FALSE(r);
  EXPECT_EQ(
      r.error().cause.message(),
      "envoi bloqué : le contenu de la table a été modifié depuis sa validation (empreinte différente) : la "
      "relecture humaine n'a pas vu l'état courant — re-valider avant tout envoi");
  // No findings were made, so no text travels with this refusal, and nothing is recorded.
  EXPECT_FALSE(r.error().bloque);
  EXPECT_TRUE(e.stockage.pseudonymisations.empty());
}

TEST(ExecuterEnvoi, UnJugeSansDestinationArreteToutAvantLaLecture) {
  Envoi e(DocumentEssai().segment("Jean Dupont arrive."));
  JugeScripte muet;
  muet.reponse_destination = NonDeclaree{};
  JugeScripte constats;
  const auto r = e.lancer({}, {.juge_mentions = &muet, .juge_constats = &constats});
  ASSERT_FALSE(r);
  EXPECT_EQ(
      r.error().cause.message(),
      "envoi bloqué : le juge des mentions ne déclare pas la destination des surfaces réelles qu'il reçoit "
      "(poste local ou endpoint déclaré par l'opérateur) : refusé — voir ArbitreContextuel::destination");
  // The refusal comes at stage 1: the findings judge is never asked, the store never read and no
  // later stage reported.
  EXPECT_EQ(constats.destinations_demandees, 0);
  EXPECT_EQ(e.stockage.lectures, 0);
  EXPECT_EQ(e.rapport.appels, (std::vector<std::string>{"ouvrir préparer 4", "1/4 préparer"}));
}

// The pseudonymisation is recorded first; a journal that refuses its entry
// leaves it recorded without one.
TEST(ExecuterEnvoi, UneConsignationRateeLaissePseudonymisationSansJournal) {
  Envoi e(DocumentEssai().segment("Jean Dupont arrive."));
  // Recording the pseudonymisation fails, so the journal is never reached.
  e.stockage.refus_enregistrement = "écriture du dépôt : disque plein";
  const auto sans_carte = e.lancer();
  ASSERT_FALSE(sans_carte);
  EXPECT_EQ(sans_carte.error().cause.message(), "donnée invalide en base : écriture du dépôt : disque plein");
  EXPECT_TRUE(e.stockage.envois.empty());

  e.stockage.refus_enregistrement.reset();
  // Now recording succeeds and the journal write fails: the same cause, but the pseudonymisation
  // stays recorded.
  e.stockage.refus_consignation = "écriture du dépôt : disque plein";
  const auto sans_journal = e.lancer();
  ASSERT_FALSE(sans_journal);
  EXPECT_EQ(sans_journal.error().cause, sans_carte.error().cause);
  EXPECT_EQ(e.stockage.pseudonymisations.size(), 1u);
  EXPECT_TRUE(e.stockage.envois.empty());
}

}  // namespace
}  // namespace pseudonymisation
