/*
 * Tests `decider`, which applies one review decision to a FacadeCorrespondance and a segment
 * store. Decisions on the table (re-draw, typed fake name, gender, sector, contested form) either
 * succeed or fail with an exact error, and both ways drop the validation stamp. Decisions on
 * segments (confirming a sensitivity, derogating) touch only the store or the derogation list.
 * Each test builds its own stamped facade and in-memory store, so no case sees another's changes.
 * The last test runs a whole cycle in a child process: type a name, save, attest, reopen, attest
 * again, then reopen from the encrypted file.
 */
#include "relecture/decider.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>

#include "chiffrement/cles_forcees.hpp"
#include "chiffrement/fichiers_chiffres.hpp"
#include "correspondance/attestation.hpp"
#include "correspondance/attribution.hpp"
#include "correspondance/reprise.hpp"
#include "modele/table_json.hpp"
#include "outils/cles.hpp"
#include "outils/entrees.hpp"
#include "outils/processus_fils.hpp"
#include "outils/stockage_memoire.hpp"

namespace pseudonymisation {
namespace {

namespace fs = std::filesystem;
using essais::StockageMemoire;
using outils_test::cle_fixe;
using outils_test::exiger;
using outils_test::personne;

// Stamp given to estampiller_validation and later compared with validee_le, so a table that keeps
// its stamp can be recognised exactly.
constexpr std::string_view QUAND = "2026-03-02T09:15:00Z";

// Drawn and stamped, with one spelling contested by P1 and P2.
FacadeCorrespondance facade_attestee() {
  FacadeCorrespondance f;
  f.table.dossier = "dossier-local";
  f.table.graine = 0xC0FFEE;
  f.table.entrees = {personne("P1", {"Claire Martin"}), personne("P2", {"Paul Durand"}),
                     personne("P3", {"Jean Morel"})};
  f.table.formes_contestees = {{"Anne Dupont", {"P1", "P2"}}};
  // EXPECT_TRUE rather than ASSERT_TRUE because ASSERT_* needs a void function; a failed draw
  // still marks the test failed while the facade is returned.
  EXPECT_TRUE(tirer_pseudonymes(f.table));
  EXPECT_TRUE(estampiller_validation(f.table, QUAND));
  f.dossier = "dossier-local";
  // A pre-existing derogation lets the tests check that new ones are appended after it and never
  // replace it.
  f.derogations = {{"D009-S0001", "ancienne"}};
  return f;
}

// Attestation is refused here whatever the facade holds, and both the table and its stamp and the
// derogation list stay as they were.
TEST(Decider, AttesterEstRefuseSansRienChanger) {
  FacadeCorrespondance f = facade_attestee();
  const FacadeCorrespondance avant = f;
  StockageMemoire stockage;
  const auto r = decider(f, stockage, decision::Attester{std::string(QUAND)});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(),
            ErreurPseudonymisation(VarianteErreur::DecisionInvalide,
                                   "l'attestation de relecture ne passe pas par `decider` : elle a "
                                   "son entrée, `attester_relecture`, qui seule persiste la preuve"));
  EXPECT_EQ(f.table, avant.table);
  EXPECT_EQ(f.derogations, avant.derogations);
}

// For every refused table decision the table must equal the stamped table with only
// oublier_validation applied: the stamp is dropped even when the decision itself fails. The
// message for the unknown form gives only its length, 6 characters for "Dupont", not the typed
// text.
TEST(Decider, LesDecisionsSurLaTableOtentLaValidationMemeRefusees) {
  struct Cas {
    const char* nom;
    DecisionRelecture decision;
    VarianteErreur variante;
    std::string_view texte;
  };
  const Cas cas[] = {
      {"re-tirer inconnu", decision::ReTirer{"P9"}, VarianteErreur::TirageImpossible, "entrée inconnue : P9"},
      {"saisie blanche", decision::ImposerSubstitut{"P1", " "}, VarianteErreur::DecisionInvalide,
       "indiquez le faux nom à enregistrer"},
      {"genre inconnu", decision::ChangerGenre{"P9", Genre::Feminin}, VarianteErreur::DecisionInvalide,
       "entrée inconnue : P9"},
      {"secteur inconnu", decision::ChangerSecteur{"P9", "santé"}, VarianteErreur::DecisionInvalide,
       "entrée inconnue : P9"},
      {"forme inconnue", decision::AttribuerForme{"Dupont", "P1"}, VarianteErreur::DecisionInvalide,
       "aucune forme contestée ne correspond à la forme saisie (6 caractère(s))"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    FacadeCorrespondance f = facade_attestee();
    // Expected table is a copy with the stamp forgotten, so the comparison proves that nothing
    // else moved.
    TableCorrespondance attendue = f.table;
    oublier_validation(attendue);
    StockageMemoire stockage;
    const auto r = decider(f, stockage, c.decision);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().variante(), c.variante);
    EXPECT_EQ(r.error().texte(), c.texte);
    EXPECT_EQ(f.table, attendue);
  }
}

// Both decisions re-draw P3's pseudonym: tirages goes from 0 to 1 after the gender change and to 2
// after the first sector change, and the stamp is gone.
TEST(Decider, ChangerGenreOuSecteurTireAnouveau) {
  FacadeCorrespondance f = facade_attestee();
  const Pseudonyme ancien = *f.table.entrees[2].pseudonyme;
  StockageMemoire stockage;
  ASSERT_TRUE(decider(f, stockage, decision::ChangerGenre{"P3", Genre::Feminin}));
  EXPECT_EQ(f.table.entrees[2].genre, Genre::Feminin);
  EXPECT_EQ(f.table.entrees[2].tirages, 1u);
  EXPECT_NE(f.table.entrees[2].pseudonyme, ancien);
  EXPECT_FALSE(f.table.validee_le);

  ASSERT_TRUE(decider(f, stockage, decision::ChangerSecteur{"P3", "bâtiment"}));
  EXPECT_EQ(f.table.entrees[2].secteur, "bâtiment");
  EXPECT_EQ(f.table.entrees[2].tirages, 2u);
  // An empty optional clears the sector instead of being refused.
  ASSERT_TRUE(decider(f, stockage, decision::ChangerSecteur{"P3", std::nullopt}));
  EXPECT_FALSE(f.table.entrees[2].secteur);
}

// The typed form is matched ignoring case, doubled spaces and accents. Each spelling resolves
// "Anne Dupont", empties the contested list and appends the form after P2's existing real form,
// while P1 keeps only its own.
TEST(Decider, AttribuerUneFormeContestee) {
  for (const char* saisie : {"anne dupont", "ANNE  DUPONT", "Ânne Dupont"}) {
    SCOPED_TRACE(saisie);
    FacadeCorrespondance f = facade_attestee();
    StockageMemoire stockage;
    ASSERT_TRUE(decider(f, stockage, decision::AttribuerForme{saisie, "P2"}));
    EXPECT_TRUE(f.table.formes_contestees.empty());
    EXPECT_EQ(f.table.entrees[1].formes_reelles, (std::vector<std::string>{"Paul Durand", "Anne Dupont"}));
    EXPECT_EQ(f.table.entrees[0].formes_reelles, (std::vector<std::string>{"Claire Martin"}));
    EXPECT_FALSE(f.table.validee_le);
  }
  FacadeCorrespondance f = facade_attestee();
  StockageMemoire stockage;
  // P3 exists but is not among the contesting codes P1 and P2, so the error lists those codes and
  // the contested form stays.
  auto r = decider(f, stockage, decision::AttribuerForme{"anne dupont", "P3"});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().texte(), "la forme saisie ne se disputait pas entre P3 (codes en litige : P1, P2)");
  ASSERT_EQ(f.table.formes_contestees.size(), 1u);

  // A claimant that names no entry is refused, and nothing moves.
  f.table.formes_contestees[0].codes.push_back("P7");
  const TableCorrespondance avant = f.table;
  r = decider(f, stockage, decision::AttribuerForme{"anne dupont", "P7"});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), ErreurPseudonymisation(VarianteErreur::DecisionInvalide, "entrée inconnue : P7"));
  EXPECT_EQ(f.table, avant);
}

// Segment D001 order 0 is Haute from a rule, order 1 is Moyenne but already validated. Derogation
// is refused when the origin is not Validation (order 0), when the level is not Haute (order 1) or
// when the segment is missing (order 7). After confirmation, a blank reason and a reason naming a
// real form or an e-mail are refused. Accepted reasons are trimmed and appended, repeats included.
TEST(Decider, DerogerApresConfirmationHumaineSeulement) {
  FacadeCorrespondance f = facade_attestee();
  const TableCorrespondance table_avant = f.table;
  StockageMemoire stockage;
  stockage.ajouter_segment("D001", Sensibilite::Haute, OrigineSensibilite::Regle);
  stockage.ajouter_segment("D001", Sensibilite::Moyenne, OrigineSensibilite::Validation);
  // Every call through refus also checks that the derogation list did not change, so it is used
  // only for decisions expected to fail.
  const auto refus = [&](std::uint64_t ordre, std::string motif) {
    const auto avant = f.derogations;
    auto r = decider(f, stockage, decision::Deroger{"D001", ordre, std::move(motif)});
    EXPECT_EQ(f.derogations, avant);
    return r ? std::string("accepté") : r.error().message();
  };

  EXPECT_EQ(refus(0, "accord du client"),
            "décision de relecture invalide : dérogation refusée : la sensibilité du segment (D001, ordre 0) "
            "n'a pas été confirmée par validation humaine — la confirmer d'abord (décision "
            "confirmer_sensibilite)");
  EXPECT_EQ(refus(1, "accord du client"),
            "décision de relecture invalide : dérogation sur un segment non `haute` (D001, ordre 1)");
  EXPECT_EQ(refus(7, "accord du client"), "segment introuvable : document D001, ordre 7");
  EXPECT_EQ(refus(0, "x"), refus(0, "accord du client"));  // the origin is checked before the reason

  // Confirming Haute turns the origin of order 0 into Validation, which is what the next
  // derogations need.
  ASSERT_TRUE(decider(f, stockage, decision::ConfirmerSensibilite{"D001", 0, Sensibilite::Haute}));
  EXPECT_EQ(stockage.segments["D001"][0].origine_sensibilite, OrigineSensibilite::Validation);
  EXPECT_EQ(refus(0, " \t "), "décision de relecture invalide : dérogation sans motif (D001, ordre 0)");
  const std::string nomme =
      "décision de relecture invalide : le motif de dérogation (D001, ordre 0) contient une forme réelle de "
      "la table ou un motif e-mail/téléphone — le reformuler sans nommer personne ni coordonnées";
  EXPECT_EQ(refus(0, "accord de Claire Martin"), nomme);
  EXPECT_EQ(refus(0, "voir contact@exemple.fr"), nomme);

  ASSERT_TRUE(decider(f, stockage, decision::Deroger{"D001", 0, "  accord écrit du client \n"}));
  ASSERT_TRUE(decider(f, stockage, decision::Deroger{"D001", 0, "second accord"}));
  // Order 0 of D001 is recorded as "D001-S0000", and the second accord is kept next to the first.
  EXPECT_EQ(f.derogations, (std::vector<DerogationSegment>{{"D009-S0001", "ancienne"},
                                                           {"D001-S0000", "accord écrit du client"},
                                                           {"D001-S0000", "second accord"}}));
  // Decisions on segments leave the table and its stamp alone.
  EXPECT_EQ(f.table, table_avant);
}

// A missing segment gives SegmentIntrouvable, no reclassification is counted, and the table keeps
// its stamp.
TEST(Decider, ConfirmerUnSegmentAbsent) {
  FacadeCorrespondance f = facade_attestee();
  StockageMemoire stockage;
  const auto r = decider(f, stockage, decision::ConfirmerSensibilite{"D404", 0, Sensibilite::Haute});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), ErreurPseudonymisation(VarianteErreur::SegmentIntrouvable, "document D404, ordre 0"));
  EXPECT_EQ(stockage.reclassements, 0);
  EXPECT_TRUE(f.table.validee_le);
}

// Runs in a child process: the forced key is process-wide.
void saisir_attester_reprendre(const fs::path& chemin) {
  // The same forced key decrypts the saved file at the end of this function.
  forcer_cle("dossier-local", cle_fixe(3));
  RapportMuet muet;
  StockageMemoire stockage;
  FacadeCorrespondance f;
  f.table.dossier = "dossier-local";
  f.table.graine = 42;
  f.table.entrees = {personne("P1", {"Claire Martin"}), personne("P2", {"Paul Dupont"})};
  exiger(tirer_pseudonymes(f.table).has_value(), "tirage");
  f.dossier = "dossier-local";
  f.chemin = chemin;

  // A typed family name that sounds like P2's real one: accepted by the review.
  exiger(decider(f, stockage, decision::ImposerSubstitut{"P1", "Agathe Dupond"}).has_value(), "saisie");
  // The table must be on disk before attestation, which starts from the saved facade.
  exiger(enregistrer_table(f, muet).has_value(), "enregistrée");
  auto attestee = attester_relecture(std::move(f), QUAND, muet);
  exiger(attestee.has_value(), attestee ? "" : attestee.error().erreur.message());

  // The answers to residual findings add a spelling, then re-open and attest again.
  TableCorrespondance changee = attestee->table;
  changee.entrees[1].formes_reelles.push_back("M. Dupont");
  auto reprise = reprendre_table(std::move(changee), "dossier-local", chemin);
  exiger(reprise.has_value(), reprise ? "" : reprise.error().message());
  // Reopening a table that gained a real form keeps the earlier stamp rather than clearing it.
  exiger(reprise->table.validee_le == QUAND, "la reprise garde l'estampille");
  // A second attestation with a later stamp is accepted on the reopened table.
  auto encore = attester_relecture(std::move(*reprise), "2026-03-02T10:00:00Z", muet);
  exiger(encore.has_value(), encore ? "" : encore.error().erreur.message());

  // And the table read back from its file re-opens too.
  auto relue = dechiffrer_table(fichiers_du_systeme().lire(chemin).value(), cle_fixe(3));
  // The decrypted file equals the re-attested table, so the second attestation also rewrote the
  // file.
  exiger(relue && *relue == encore->table, "fichier à jour");
  exiger(reprendre_table(std::move(*relue), "dossier-local", chemin).has_value(), "reprise du fichier");
}

TEST(Decider, NomSaisiAttestePuisTableRepriseSansRefus) {
  // The process id in the directory name keeps runs in parallel apart; remove_all clears anything
  // left from a run with the same id.
  const fs::path dossier = fs::temp_directory_path() / ("pseudo-relecture-" + std::to_string(::getpid()));
  fs::remove_all(dossier);
  fs::create_directories(dossier);
  DANS_UN_PROCESSUS_FILS(saisir_attester_reprendre(dossier / "table.chiffree"));
}

}  // namespace
}  // namespace pseudonymisation
