// The refusals of the sending pipeline over the real store: each with its
// sentence, each before the ones that come after it, and none of them
// leaving a byte of the store's file changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contexte/phrase.hpp"
#include "depot/depot.hpp"
#include "envoi/envoi.hpp"
#include "modele/empreinte.hpp"
#include "modele/table_json.hpp"
#include "outils/envois.hpp"
#include "outils/juge_scripte.hpp"

namespace pseudonymisation {
namespace {

namespace fs = std::filesystem;
using essais::JugeScripte;
using outils_test::attestee;
using outils_test::DocumentEssai;
using outils_test::table_de_personnes;

constexpr auto haute = Sensibilite::Haute;

// A missing file reads as "(absent)". Two reads taken before and after a run that creates no file
// therefore compare equal.
std::string octets(const fs::path& chemin) { return fichiers_du_systeme().lire(chemin).value_or("(absent)"); }

// What a run is given; every field starts sound.
struct Demande {
  // "D001" is the first id the store gives out. The tests that ingest a second document overwrite
  // this field.
  std::string document_id = "D001";
  std::string fournisseur = "poste-local";
  // The table arrives already attested. A case that changes it must either re-attest it or expect
  // the refusal about a modified table.
  TableCorrespondance table = attestee(table_de_personnes());
  std::vector<DerogationSegment> derogations;
  JugeScripte juge_mentions;
  JugeScripte juge_constats;
  std::vector<VerdictManuel> verdicts;

  // The constructor switches the second judge to findings. Each `Demande` then starts with one
  // judge for mentions and one for findings.
  Demande() { juge_constats.pour_les_constats = true; }
};

class RefusEnvoiDepot : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name of each directory combines the test's name and the process id. Each test therefore
    // opens its own empty store.
    dossier =
        fs::temp_directory_path() /
        ("pseudo-envoi-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
         "-" + std::to_string(::getpid()));
    fs::remove_all(dossier);
    auto ouvert = depot::ouvrir_depot(dossier);
    ASSERT_TRUE(ouvert) << ouvert.error();
    depot = std::move(*ouvert);
  }
  void TearDown() override { fs::remove_all(dossier); }

  // The fingerprint is computed from the text itself, and no source path is given. On failure the
  // error is recorded and an empty id is returned, so the later expectations fail instead of
  // crashing.
  std::string ingerer(const DocumentEssai& document) {
    const std::string empreinte = empreinte_hex(document.texte);
    auto r = depot->ingerer_document(std::nullopt, std::nullopt,
                                     {document.texte, empreinte, FormatSource::Txt, document.segments});
    EXPECT_TRUE(r) << r.error().message();
    return r ? r->document.id : std::string();
  }

  // The refusal's sentence; the store's file must come out of it unchanged.
  std::string refus(Demande& d) {
    // The store file is snapshotted byte for byte before the run. The comparison after the run
    // proves that a refusal wrote nothing.
    const std::string avant = octets(depot->chemin());
    const auto r = executer_envoi(*depot, d.table, d.document_id, d.fournisseur, d.derogations, {},
                                  {.verdicts_manuels = d.verdicts,
                                   .juge_mentions = &d.juge_mentions,
                                   .juge_constats = &d.juge_constats},
                                  rapport);
    EXPECT_EQ(octets(depot->chemin()), avant);
    // A run that succeeds unexpectedly yields "(accepté)". The caller's `EXPECT_EQ` then reports a
    // mismatch instead of reading `error()` on a success.
    return r ? std::string("(accepté)") : r.error().cause.message();
  }

  fs::path dossier;
  std::unique_ptr<depot::Depot> depot;
  RapportMuet rapport;
};

// Every fault of the first stage at once, then one fewer each time: each
// refusal shows when every fault before it is mended, whatever comes after.
TEST_F(RefusEnvoiDepot, LesGardesDeLaPreparationDansLeurOrdre) {
  // This document is ingested first and gets D001. The next one gets D002, which the assertion
  // below pins and on which the expected sentences depend.
  const std::string autre = ingerer(DocumentEssai().segment("Autre document."));
  const std::string id = ingerer(DocumentEssai()
                                     .segment("Jean Dupont arrive.")
                                     .entre("\n")
                                     .segment("Il est malade.", haute, OrigineSensibilite::Regle)
                                     .entre("\n")
                                     .segment("Marie Dupont aussi.", haute, OrigineSensibilite::Validation));
  ASSERT_EQ(id, "D002");
  // Each derogation breaks one rule. The first targets another document's segment, the second a
  // segment that is not `haute`, and the third a `haute` segment set by rule rather than by
  // validation. The fourth has a blank motive and the fifth a motive naming a real form.
  const std::vector<DerogationSegment> mauvaises = {
      {autre + "-S0000", "accord"}, {id + "-S0000", "accord"},           {id + "-S0001", "accord"},
      {id + "-S0002", " \t"},       {id + "-S0002", "accord de Dupont"},
  };
  using Faute = std::function<void(Demande&)>;
  struct Cas {
    Faute faute;
    std::string refus;
  };
  // The cases are listed in the order the pipeline checks them. Each sentence is the exact refusal
  // expected when that fault is the first one left unmended.
  const std::vector<Cas> cas = {
      {[](Demande& d) { d.juge_mentions.reponse_destination = NonDeclaree{}; },
       "envoi bloqué : le juge des mentions ne déclare pas la destination des surfaces réelles qu'il reçoit "
       "(poste local ou endpoint déclaré par l'opérateur) : refusé — voir ArbitreContextuel::destination"},
      {[](Demande& d) { d.juge_constats.reponse_destination = Endpoint{"http://10.0.0.2:1234"}; },
       "envoi bloqué : aucun prérequis de conformité installé par l'hôte — aucune donnée réelle ne sort de "
       "la zone "
       "locale tant que l'hôte n'a pas appelé `conformite::installer_prerequis_envoi`"},
      {[](Demande& d) { d.fournisseur = " \u00A0\t"; },
       "envoi bloqué : fournisseur destinataire non renseigné (journal A7)"},
      {[](Demande& d) { d.document_id = "D999"; }, "donnée invalide en base : document inconnu : D999"},
      {[](Demande& d) {
         d.table.dossier = "suivi-jean.dupont@exemple.fr";
         // The table is re-attested after the rename. The only fault left is the e-mail in the
         // folder's name, not a stale validation.
         d.table = attestee(d.table);
       },
       "envoi bloqué : l'identifiant du dossier contient une forme réelle de la table ou un motif "
       "e-mail/téléphone — le renommer avant tout envoi"},
      {[&](Demande& d) { d.derogations.insert(d.derogations.begin(), mauvaises[0]); },
       "envoi bloqué : dérogation sur un segment inconnu du document : D001-S0000"},
      {[&](Demande& d) { d.derogations.insert(d.derogations.begin(), mauvaises[1]); },
       "envoi bloqué : dérogation sur un segment non `haute` : D002-S0000 (une dérogation ne vaut que pour "
       "un "
       "segment haute)"},
      {[&](Demande& d) { d.derogations.insert(d.derogations.begin(), mauvaises[2]); },
       "envoi bloqué : dérogation refusée : la sensibilité du segment D002-S0001 n'a pas été confirmée par "
       "validation humaine (ADR-018 D4 — pas de dérogation sur une sensibilité que personne n'a relue)"},
      {[&](Demande& d) { d.derogations.insert(d.derogations.begin(), mauvaises[3]); },
       "envoi bloqué : dérogation sans motif pour le segment D002-S0002"},
      {[&](Demande& d) { d.derogations.insert(d.derogations.begin(), mauvaises[4]); },
       "envoi bloqué : le motif de dérogation du segment D002-S0002 contient une forme réelle de la table ou "
       "un "
       "motif e-mail/téléphone — le motif est persisté au journal, le reformuler sans nommer personne ni "
       "coordonnées"},
  };
  for (std::size_t k = 0; k < cas.size(); ++k) {
    SCOPED_TRACE(cas[k].refus);
    Demande d;
    // The default id would point at the other document. The "D999" fault overrides this line
    // whenever its case is included.
    d.document_id = id;
    // The faults from k on, the later ones first, so that each derogation
    // test finds the failing derogation first in the list.
    for (std::size_t j = cas.size(); j-- > k;) cas[j].faute(d);
    // For example, with k = 5, faults 9 down to 5 each insert at the front. The list ends as
    // `mauvaises[0]` to `mauvaises[4]`, so the unknown-segment refusal must come first.
    EXPECT_EQ(refus(d), cas[k].refus);
  }

  // Mended, the same document goes; its derogation holds.
  Demande d;
  d.document_id = id;
  // This is the only derogation the rules allow here: a `haute` segment confirmed by validation,
  // with a motive naming no one.
  d.derogations = {{id + "-S0002", "accord écrit de la personne"}};
  const auto r = executer_envoi(*depot, d.table, id, d.fournisseur, d.derogations, {}, {}, rapport);
  ASSERT_TRUE(r) << r.error().cause.message();
  // Segment S0001 is dropped because it is `haute` by rule, but both separators stay, which leaves
  // the blank line. The names are replaced by the table's pseudonyms.
  EXPECT_EQ(r->texte, "Luc Martin arrive.\n\nAnne Bernard aussi.");
  // The journal holds only this entry, so none of the refusals above recorded a send.
  EXPECT_EQ(depot->contenu().envois, std::vector<EntreeEnvoi>{r->entree});
}

TEST_F(RefusEnvoiDepot, LesRefusDesEtapesSuivantes) {
  struct Cas {
    std::string nom;
    DocumentEssai document;
    std::function<void(Demande&)> faute;
    std::string refus;
    // This is set only where the refusal is expected to carry the blocked detail, which is the
    // residual-occurrence case.
    bool bloque = false;
  };
  const std::string zorglub = "Vu AbcZorglubdef hier.";
  const std::vector<Cas> cas = {
      {"substitution", DocumentEssai().segment("Vu Paul Durand."),
       [](Demande& d) {
         // P3 is added without a pseudonym, and the validation fingerprint is recomputed so that
         // the check on a changed table still passes. The substitution is what refuses.
         d.table.entrees.push_back(outils_test::personne("P3", {"Paul Durand"}));
         d.table.validee_empreinte = empreinte_de_validation(d.table);
       },
       "entrée P3 sans pseudonyme : tirer les pseudonymes avant de remplacer"},
      {"à cheval",
       DocumentEssai().segment("Appelez le 06 12").segment(" 34 56 78 demain."),
       {},
       "envoi bloqué : 1 motif(s) e-mail/téléphone à cheval sur une frontière de segments — corriger la "
       "segmentation ou la source avant tout envoi"},
      {"tout exclu",
       DocumentEssai()
           .segment("Jean Dupont est malade.", haute, OrigineSensibilite::Regle)
           .segment(" Confidentiel.", haute, OrigineSensibilite::Validation),
       {},
       "envoi bloqué : aucun segment envoyable (tous exclus par la sensibilité D4)"},
      {"identité sans entrée", DocumentEssai().segment(zorglub),
       [&](Demande& d) {
         // A form contested between P0 and P1, together with an identity verdict keyed to this
         // sentence's context fingerprint. The refusal names P0 as absent from the table.
         d.table.formes_contestees.push_back({"Zorglub", {"P0", "P1"}});
         d.table = attestee(d.table);
         d.verdicts = {verdict::Identite{"P0+P1", "AbcZorglubdef", empreinte_contexte(zorglub)}};
       },
       "donnée invalide en base : verdict « identite » sur un code absent de la table : P0"},
      {"constat restant",
       DocumentEssai().segment("Vu Jeannot hier."),
       {},
       "envoi bloqué : 1 occurrence(s) résiduelle(s) détectée(s) — 1 jeton contenant (P1)",
       true},
      {"table changée depuis sa validation", DocumentEssai().segment("Jean Dupont, encore."),
       [](Demande& d) { d.table.graine = 43; },
       "envoi bloqué : le contenu de la table a été modifié depuis sa validation (empreinte différente) : la "
       "relecture humaine n'a pas vu l'état courant — re-valider avant tout envoi"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    Demande d;
    d.document_id = ingerer(c.document);
    // An empty `std::function` means the case has no fault beyond its document.
    if (c.faute) c.faute(d);
    const std::string avant = octets(depot->chemin());
    // Only the manual verdicts are passed; both judges are left to the defaults of
    // `executer_envoi`.
    const auto r = executer_envoi(*depot, d.table, d.document_id, d.fournisseur, d.derogations, {},
                                  {.verdicts_manuels = d.verdicts}, rapport);
    EXPECT_EQ(octets(depot->chemin()), avant);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().cause.message(), c.refus);
    EXPECT_EQ(r.error().bloque.has_value(), c.bloque);
  }
  // No refusal left a pseudonymisation or a send in the store, even though every document was
  // ingested.
  EXPECT_TRUE(depot->contenu().pseudonymisations.empty());
  EXPECT_TRUE(depot->contenu().envois.empty());
}

}  // namespace
}  // namespace pseudonymisation
