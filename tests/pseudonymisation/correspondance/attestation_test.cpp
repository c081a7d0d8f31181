/*
 * Tests the human-review attestation of a correspondence table. estampiller_validation checks, in
 * order, a non-blank timestamp, reserved codes and missing pseudonyms, then stores the trimmed
 * date and a validation fingerprint. attester_relecture stamps the table, resolves the folder key
 * and writes the encrypted file; on any failure it hands back the facade unstamped, carrying its
 * working derogations. Other tests check that saving leaves memory untouched, that only the
 * stamp's presence gates sending, and that resuming refuses duplicated codes and drawn sound-alike
 * collisions but not typed substitutes.
 */
#include "correspondance/attestation.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>

#include "chiffrement/cles_forcees.hpp"
#include "chiffrement/fichiers_chiffres.hpp"
#include "correspondance/diagnostic_tirage.hpp"
#include "correspondance/reprise.hpp"
#include "correspondance/retirage.hpp"
#include "modele/table_json.hpp"
#include "outils/cles.hpp"
#include "outils/dossiers.hpp"
#include "outils/entrees.hpp"
#include "outils/fichiers_defaillants.hpp"
#include "outils/processus_fils.hpp"

namespace pseudonymisation {
namespace {

namespace fs = std::filesystem;
using outils_test::cle_fixe;
using outils_test::dossier_neuf;
using outils_test::exiger;
using outils_test::personne;

constexpr std::string_view QUAND = "2026-03-02T09:15:00+01:00";

// The table's own derogation differs from the facade's working one, so each test can tell which
// set was written or handed back.
FacadeCorrespondance facade_de(const fs::path& chemin) {
  FacadeCorrespondance f;
  f.table.dossier = "dossier-local";
  f.table.entrees = {personne("P1", {"Claire Martin"}, PseudoPersonne{"Agathe", "Aubriot"}),
                     personne("P2", {"Paul Dupont"}, PseudoPersonne{"Louis", "Ravenel"})};
  f.table.derogations = {{"D001-S0009", "ancienne"}};
  f.dossier = "dossier-local";
  f.chemin = chemin;
  f.derogations = {{"D001-S0002", "compte rendu validé par le client"}};
  return f;
}

TEST(EstampillerValidation, RefusDansLOrdreEtEstampilleRognee) {
  FacadeCorrespondance f = facade_de("inutile");
  TableCorrespondance t = f.table;
  t.entrees[1].code = "tel";
  t.entrees[0].pseudonyme.reset();

  // Every check would fail on this table; the blank timestamp is reported first, then the reserved
  // code once a date is given, then P1's missing pseudonym once the code is fixed.
  auto r = estampiller_validation(t, " \t ");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(),
            ErreurPseudonymisation(VarianteErreur::DecisionInvalide, "validation sans horodatage"));
  r = estampiller_validation(t, QUAND);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().variante(), VarianteErreur::DonneeInvalide);
  EXPECT_EQ(
      r.error().texte(),
      "code d'entrée invalide : tel (« tel », « mail », « site », « iban », « siret », « siren » et « nir » "
      "sont réservés aux substitutions de l'étage regex)");
  t.entrees[1].code = "P2";
  r = estampiller_validation(t, QUAND);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), ErreurPseudonymisation(VarianteErreur::PseudonymeManquant, "P1"));
  // A refused stamping leaves both validee_le and validee_empreinte unset.
  EXPECT_FALSE(t.validee_le);
  EXPECT_FALSE(t.validee_empreinte);

  t.entrees[0].pseudonyme = PseudoPersonne{"Agathe", "Aubriot"};
  // Spaces and a newline around the timestamp are trimmed before it is stored.
  ASSERT_TRUE(estampiller_validation(t, std::string(" ") + std::string(QUAND) + "\n"));
  EXPECT_EQ(t.validee_le, QUAND);
  EXPECT_EQ(t.validee_empreinte, empreinte_de_validation(t));
}

TEST(AttesterRelecture, ChaqueEchecRendLaFacadeSansEstampille) {
  // No key is forced in this process: the key step fails after the stamp was set.
  struct Cas {
    const char* nom;
    void (*preparer)(FacadeCorrespondance&);
    std::string_view horodatage;
    VarianteErreur variante;
  };
  const Cas cas[] = {
      {"horodatage blanc", [](FacadeCorrespondance&) {}, "  ", VarianteErreur::DecisionInvalide},
      {"code réservé", [](FacadeCorrespondance& f) { f.table.entrees[0].code = "tel"; }, QUAND,
       VarianteErreur::DonneeInvalide},
      {"sans pseudonyme", [](FacadeCorrespondance& f) { f.table.entrees[1].pseudonyme.reset(); }, QUAND,
       VarianteErreur::PseudonymeManquant},
      {"clé introuvable", [](FacadeCorrespondance&) {}, QUAND, VarianteErreur::Trousseau},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    FacadeCorrespondance f = facade_de(dossier_neuf("echec") / "table");
    c.preparer(f);
    RapportMuet muet;
    auto r = attester_relecture(f, c.horodatage, muet);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().erreur.variante(), c.variante);
    const FacadeCorrespondance& rendue = r.error().facade;
    EXPECT_FALSE(rendue.table.validee_le);
    EXPECT_FALSE(rendue.table.validee_empreinte);
    EXPECT_EQ(rendue.table.derogations, f.derogations);
    EXPECT_EQ(rendue.derogations, f.derogations);
    EXPECT_EQ(rendue.table.entrees, f.table.entrees);
    EXPECT_EQ(rendue.chemin, f.chemin);
    EXPECT_FALSE(fs::exists(f.chemin));
  }
  FacadeCorrespondance f = facade_de("t");
  RapportMuet muet;
  // An empty timestamp's message is prefixed with the DecisionInvalide category text.
  EXPECT_EQ(attester_relecture(f, "", muet).error().erreur.message(),
            "décision de relecture invalide : validation sans horodatage");
}

void attester_et_enregistrer(const fs::path& dossier) {
  // Must run in a child process, since the forced key stays for the rest of the process.
  forcer_cle("dossier-local", cle_fixe(9));
  RapportMuet muet;
  const fs::path chemin = dossier / "table.chiffree";
  // Reads the file through the real filesystem and decrypts it with the same fixed key, failing
  // the child if either step fails.
  const auto relire = [&]() {
    auto octets = fichiers_du_systeme().lire(chemin);
    exiger(octets.has_value(), "fichier présent");
    auto table = dechiffrer_table(*octets, cle_fixe(9));
    exiger(table.has_value(), "fichier lisible");
    return *table;
  };

  // Saving between decisions writes the working derogations and changes nothing in memory.
  const FacadeCorrespondance f = facade_de(chemin);
  const FacadeCorrespondance copie = f;
  // Saving writes the working derogations in place of the table's own, while the facade in memory
  // stays exactly as it was.
  exiger(enregistrer_table(f, muet).has_value(), "enregistrée");
  exiger(f.table == copie.table && f.derogations == copie.derogations, "façade inchangée");
  TableCorrespondance attendue = f.table;
  attendue.derogations = f.derogations;
  exiger(relire() == attendue, "le fichier tient les dérogations de travail");

  // A write that fails leaves no stamp, and the file as it was.
  outils_test::FichiersDefaillants defaillants;
  // Simulated full disk: the attestation must fail as Chiffrement, return no stamp and leave the
  // file as it was saved above.
  defaillants.echec_ecriture = "disque plein";
  auto rate = attester_relecture(f, QUAND, muet, defaillants);
  exiger(!rate && rate.error().erreur.variante() == VarianteErreur::Chiffrement, "écriture ratée");
  exiger(!rate.error().facade.table.validee_le && !rate.error().facade.table.validee_empreinte,
         "aucune estampille après un échec d'écriture");
  exiger(relire() == attendue, "fichier laissé tel quel");

  // Retrying from the facade handed back with the error succeeds, so that facade can be reused as
  // is.
  auto attestee = attester_relecture(rate.error().facade, QUAND, muet);
  exiger(attestee.has_value(), attestee ? "" : attestee.error().erreur.message());
  exiger(attestee->table.validee_le == QUAND, "horodatée");
  exiger(attestee->table.validee_empreinte == empreinte_de_validation(attestee->table), "empreinte juste");
  // After attestation, the table's derogations equal the working ones the facade started with.
  exiger(attestee->table.derogations == attestee->derogations && attestee->derogations == f.derogations,
         "dérogations attestées");
  exiger(relire() == attestee->table, "le fichier tient la table attestée");
}

TEST(AttesterRelecture, EnregistrementEchecDEcritureEtSucces) {
  const fs::path dossier = dossier_neuf("succes");
  DANS_UN_PROCESSUS_FILS(attester_et_enregistrer(dossier));
}

TEST(EnregistrerTable, SansCleRienNEstEcrit) {
  // No key is forced in this parent process, so resolution fails with Trousseau before anything is
  // written.
  const fs::path chemin = dossier_neuf("sans-cle") / "table";
  RapportMuet muet;
  const auto r = enregistrer_table(facade_de(chemin), muet);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().variante(), VarianteErreur::Trousseau);
  EXPECT_FALSE(fs::exists(chemin));
}

TEST(ExigerRelectureAttestee, SeuleLaPresenceDeLEstampilleCompte) {
  TableCorrespondance t = facade_de("t").table;
  // Without validee_le the table is refused for sending.
  const auto refus = exiger_relecture_attestee(t);
  ASSERT_FALSE(refus);
  EXPECT_EQ(
      refus.error().message(),
      "envoi bloqué : table de correspondance non validée par la relecture humaine : la façade exige la "
      "relecture attestée (A3) avant toute pseudonymisation");

  t.validee_le = QUAND;
  // A stale fingerprint still passes: only the stamp's presence is checked, not whether the
  // fingerprint matches the table.
  t.validee_empreinte = "perimee";
  const auto attestee = exiger_relecture_attestee(t);
  ASSERT_TRUE(attestee);
  EXPECT_EQ(attestee->table, t);
  EXPECT_EQ(attestee->derogations, t.derogations);
}

TEST(ReprendreTable, TableSaineGardeSaValidation) {
  TableCorrespondance t = facade_de("t").table;
  // P3's real form "Dupont" is close to P2's "Paul Dupont", giving the single near-match pair {P2,
  // P3}; a sound table keeps its stamp on resume.
  t.entrees.push_back(personne("P3", {"Dupont"}, PseudoPersonne{"Iris", "Sarzeau"}));
  ASSERT_TRUE(estampiller_validation(t, QUAND));
  auto f = reprendre_table(t, "dossier-local", "chemin/table");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->table, t);
  EXPECT_TRUE(f->groupes.empty());
  EXPECT_EQ(f->dossier, "dossier-local");
  EXPECT_EQ(f->chemin, fs::path("chemin/table"));
  EXPECT_EQ(f->derogations, t.derogations);
  EXPECT_EQ(f->alertes_proches, (std::vector<std::pair<std::string, std::string>>{{"P2", "P3"}}));
}

TEST(ReprendreTable, CodesEnDoubleRefusesAvecLeRemedeDeLaReprise) {
  TableCorrespondance t = facade_de("t").table;
  // Two entries share code P1, so resuming refuses with a count of one duplicated code and the
  // remedy of drawing a new table.
  t.entrees[1].code = "P1";
  const auto r = reprendre_table(t, "dossier-local", "t");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().texte(),
            "table refusée : 1 code(s) employé(s) par PLUSIEURS saisies — deux identités confondues sous un "
            "même code. Remède : cette table chiffrée a été tirée ailleurs et son tirage n'est pas sain : la "
            "refaire depuis la saisie (`preparer_table`, sur un chemin neuf) — la reprise ne peut pas la "
            "réparer.");
}

TEST(ReprendreTable, UnNomSaisiQuiSonneCommeUnVraiNomNeBloquePasLaReprise) {
  TableCorrespondance t = facade_de("t").table;
  // The typed substitute sounds like P2's real name; the diagnosis counts a collision unless typed
  // sounds are ignored, and resuming ignores them.
  ASSERT_TRUE(imposer_substitut(t, "P1", "Agathe Dupond"));  // sounds like P2's Dupont
  ASSERT_NE(diagnostiquer_tirage(t).collisions, 0u);
  EXPECT_TRUE(diagnostiquer_tirage(t, SonsDesSaisis::Ignores).sain());
  EXPECT_TRUE(reprendre_table(t, "dossier-local", "t"));

  // The same sound drawn, not typed, is still a collision.
  TableCorrespondance tiree = t;
  // Clearing substituts_saisis makes the same substitute count as drawn, so the collision now
  // blocks the resume.
  tiree.substituts_saisis.clear();
  EXPECT_FALSE(reprendre_table(tiree, "dossier-local", "t"));

  // A typed name that has since become a real spelling still refuses.
  t.entrees[1].formes_reelles.push_back("Agathe Dupond");
  const auto r = reprendre_table(t, "dossier-local", "t");
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().texte().find("1 collision(s)"), std::string::npos);
}

}  // namespace
}  // namespace pseudonymisation
