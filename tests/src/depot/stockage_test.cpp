// The store's operations through the engine's Stockage interface: their
// refusals, in the order each checks them, and the atomic save discipline.
#include <gtest/gtest.h>

#include "depot/depot.hpp"
#include "outils.hpp"

namespace pseudonymisation::depot {
namespace {

using namespace essai;

// Each test gets its own folder named after it, a file system whose failures can be switched on,
// and a fixed clock. Operations go through the Stockage interface, and Depot-only calls go through
// depot.
class OperationsDepot : public ::testing::Test {
 protected:
  void SetUp() override {
    dossier = chemin_neuf(::testing::UnitTest::GetInstance()->current_test_info()->name());
    auto ouvert = ouvrir_depot(dossier, fichiers, horloge);
    ASSERT_TRUE(ouvert) << ouvert.error();
    depot = std::move(*ouvert);
    // stockage is a plain view of the same object; depot owns it.
    stockage = depot.get();
  }

  Resultat<DocumentEtSegments> ingerer(std::string_view texte, std::string_view empreinte,
                                       const std::vector<DescripteurSegment>& segments = {}) {
    return stockage->ingerer_document(std::nullopt, std::nullopt,
                                      {texte, empreinte, FormatSource::Txt, segments});
  }

  template <class T>
  static std::string message(const Resultat<T>& r) {
    // Acceptance yields "(accepté)", so a call expected to fail shows up plainly in the message
    // comparison.
    return r ? std::string("(accepté)") : r.error().message();
  }

  fs::path dossier;
  FichiersDefaillants fichiers;
  HorlogeFixe horloge;
  std::unique_ptr<Depot> depot;
  Stockage* stockage = nullptr;
};

TEST_F(OperationsDepot, IngestionDesBornesEnCaracteresEtDesOrdres) {
  // "été" is three characters in five bytes: an end of 3 is the whole text.
  auto ingere =
      ingerer("été", "e1", {{.ordre = 2, .debut = 1, .fin = 3}, {.ordre = 0, .debut = 0, .fin = 1}});
  // Segments are given with orders 2 then 0. They come back sorted by order, with ids built from
  // the order itself, so the second is S0002 rather than S0001.
  ASSERT_TRUE(ingere) << message(ingere);
  EXPECT_EQ(ingere->document.id, "D001");
  EXPECT_EQ(ingere->document.nb_caracteres, 3u);
  // The date comes from the fixed clock, with milliseconds.
  EXPECT_EQ(ingere->document.date_ingestion, "2025-03-14T09:26:53.120+00:00");
  ASSERT_EQ(ingere->segments.size(), 2u);
  EXPECT_EQ(ingere->segments[0].id, "D001-S0000");
  EXPECT_EQ(ingere->segments[1].id, "D001-S0002");
  EXPECT_EQ(stockage->lire_segments("D001"), ingere->segments);
  EXPECT_EQ(stockage->lire_texte("D001").value(), "été");

  // The file is taken before the refusals to prove that none of them writes.
  const std::string avant = lire_fichier(depot->chemin());
  struct Cas {
    std::vector<DescripteurSegment> segments;
    std::string message;
  };
  // The first case has an end past the 3 characters of "abc", the second a start after its end,
  // the third two segments with order 1.
  const Cas refus[] = {
      {{{.ordre = 0, .debut = 0, .fin = 4}},
       "donnée invalide en base : bornes [0, 4) hors du texte de 3 caractères (ordre 0)"},
      {{{.ordre = 5, .debut = 2, .fin = 1}},
       "donnée invalide en base : bornes [2, 1) hors du texte de 3 caractères (ordre 5)"},
      {{{.ordre = 1, .debut = 0, .fin = 1},
        {.ordre = 0, .debut = 1, .fin = 2},
        {.ordre = 1, .debut = 2, .fin = 3}},
       "donnée invalide en base : ordre 1 dupliqué"},
      // The second of two equal orders is also out of bounds: the bounds are reported.
      {{{.ordre = 1, .debut = 0, .fin = 1}, {.ordre = 1, .debut = 0, .fin = 9}},
       "donnée invalide en base : bornes [0, 9) hors du texte de 3 caractères (ordre 1)"},
  };
  for (const auto& c : refus) {
    auto r = ingerer("abc", "e2", c.segments);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().variante(), VarianteErreur::DonneeInvalide);
    EXPECT_EQ(r.error().message(), c.message);
  }
  // Only the fingerprint marks a duplicate: a different text under "e1" is refused.
  EXPECT_EQ(message(ingerer("autre texte", "e1")),
            "donnée invalide en base : document déjà ingéré (empreinte e1)");
  EXPECT_EQ(lire_fichier(depot->chemin()), avant);
  EXPECT_EQ(depot->contenu().documents.size(), 1u);

  // An empty text without segments is accepted. Its segment entry exists, though empty.
  auto sans_segment = ingerer("", "e3");
  ASSERT_TRUE(sans_segment);
  EXPECT_EQ(sans_segment->document.id, "D002");
  EXPECT_TRUE(stockage->lire_segments("D002").empty());
  EXPECT_TRUE(depot->contenu().segments.contains("D002"));
  EXPECT_EQ(depot->document_par_empreinte("e3"), "D002");
  EXPECT_EQ(depot->document_par_empreinte("e9"), std::nullopt);
}

TEST_F(OperationsDepot, LeMilliemeDocumentEstD1000EtLeDepotVideRepartDeD001) {
  Contenu plein;
  // 999 documents are written straight into the file. Reopening reads them, and the next id widens
  // to four digits, D1000; segment ids also grow past four digits.
  for (int i = 1; i <= 999; ++i) {
    plein.documents.push_back(
        DocumentIngere{.id = identifiant_document(i), .empreinte_source = std::to_string(i)});
  }
  ecrire_fichier(dossier / "etat.json", contenu_en_json(plein));
  auto rouvert = ouvrir_depot(dossier, fichiers, horloge);
  ASSERT_TRUE(rouvert);
  auto ingere = (*rouvert)->ingerer_document(
      std::nullopt, std::nullopt,
      {"x", "mille", FormatSource::Md, std::vector<DescripteurSegment>{{.ordre = 12345, .fin = 1}}});
  ASSERT_TRUE(ingere);
  EXPECT_EQ(ingere->document.id, "D1000");
  EXPECT_EQ(ingere->segments.at(0).id, "D1000-S12345");
  // After emptying, numbering restarts at D001 and the fingerprint "mille" is free again.
  ASSERT_TRUE((*rouvert)->vider_depot());
  EXPECT_EQ((*rouvert)
                ->ingerer_document(std::nullopt, std::nullopt, {"x", "mille", FormatSource::Md, {}})
                ->document.id,
            "D001");
}

TEST_F(OperationsDepot, LecturesDUnDocumentInconnu) {
  // An unknown id makes the text read and the recording fail, while segment and map reads give
  // empty results.
  EXPECT_EQ(message(stockage->lire_texte("D404")), "donnée invalide en base : document inconnu : D404");
  EXPECT_TRUE(stockage->lire_segments("D404").empty());
  EXPECT_TRUE(stockage->lire_carte("D404").empty());
  EXPECT_EQ(message(stockage->enregistrer_pseudonymisation("D404", {})),
            "donnée invalide en base : document inconnu : D404");
  // Nothing was saved, so the file was never created.
  EXPECT_FALSE(fs::exists(depot->chemin()));
}

TEST_F(OperationsDepot, ReclassementVerrouilleParUneValidation) {
  ASSERT_TRUE(ingerer("abcdef", "e1", {{.ordre = 0, .fin = 3}, {.ordre = 1, .debut = 3, .fin = 6}}));
  auto r = stockage->reclasser_segment("D001-S0001", Sensibilite::Moyenne, OrigineSensibilite::Regle);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->sensibilite, Sensibilite::Moyenne);
  // A Validation origin locks the segment against later rule-based reclassification.
  ASSERT_TRUE(stockage->reclasser_segment("D001-S0001", Sensibilite::Haute, OrigineSensibilite::Validation));
  const std::string avant = lire_fichier(depot->chemin());
  auto refus = stockage->reclasser_segment("D001-S0001", Sensibilite::Basse, OrigineSensibilite::Regle);
  ASSERT_FALSE(refus);
  EXPECT_EQ(refus.error().variante(), VarianteErreur::SensibiliteVerrouillee);
  EXPECT_EQ(
      refus.error().message(),
      "sensibilité verrouillée : le segment D001-S0001 a été classé par une validation humaine — seule une "
      "nouvelle validation peut le reclasser");
  // The refused reclassification left the file untouched.
  EXPECT_EQ(lire_fichier(depot->chemin()), avant);
  // Only a new validation can move a locked segment.
  auto revalide =
      stockage->reclasser_segment("D001-S0001", Sensibilite::Basse, OrigineSensibilite::Validation);
  ASSERT_TRUE(revalide);
  EXPECT_EQ(stockage->lire_segments("D001").at(1), *revalide);
  // The other segment keeps its default Basse.
  EXPECT_EQ(stockage->lire_segments("D001").at(0).sensibilite, Sensibilite::Basse);
  auto inconnu =
      stockage->reclasser_segment("D001-S9999", Sensibilite::Haute, OrigineSensibilite::Validation);
  ASSERT_FALSE(inconnu);
  EXPECT_EQ(inconnu.error().variante(), VarianteErreur::SegmentIntrouvable);
  EXPECT_EQ(inconnu.error().message(), "segment introuvable : D001-S9999");
}

TEST_F(OperationsDepot, DeuxPseudonymisationsGardentLHistoriqueEtLaDerniereCarte) {
  ASSERT_TRUE(ingerer("Jean Martin", "e1"));
  const std::vector<Remplacement> premiere = {
      {.ordre = 0, .fin_source = 4, .code = "P1"},
      {.ordre = 1, .debut_source = 5, .fin_source = 11, .code = "P1"}};
  auto p1 = stockage->enregistrer_pseudonymisation("D001", {premiere, "f1", 1, 2});
  ASSERT_TRUE(p1);
  // The replacement count, 2, comes from the map's size. The ambiguous and unresolved counts, 1
  // and 2, come from the request.
  EXPECT_EQ(*p1, (Pseudonymisation{"D001", "f1", "2025-03-14T09:26:53.120+00:00", 2, 1, 2}));
  horloge.instant += std::chrono::microseconds{250};
  const std::vector<Remplacement> seconde = {
      {.ordre = 0, .fin_source = 4, .code = "P2", .substitut = "Paul"}};
  auto p2 = stockage->enregistrer_pseudonymisation("D001", {seconde, "f2", 0, 0});
  ASSERT_TRUE(p2);
  // A time that is not a whole millisecond is written with microseconds: 250 µs after .120 gives
  // .120250.
  EXPECT_EQ(p2->date, "2025-03-14T09:26:53.120250+00:00");
  EXPECT_EQ(p2->nb_remplacements, 1u);
  // The history keeps both records in order, while the map read back is only the latest.
  EXPECT_EQ(depot->contenu().pseudonymisations, (std::vector<Pseudonymisation>{*p1, *p2}));
  EXPECT_EQ(stockage->lire_carte("D001"), seconde);
  // Each text is paired with its document's latest map.
  const auto paires = depot->cartes_et_textes();
  ASSERT_EQ(paires.size(), 1u);
  EXPECT_EQ(paires[0].first, "Jean Martin");
  EXPECT_EQ(paires[0].second, seconde);
}

TEST_F(OperationsDepot, LeJournalNeRejouePasUneEntreeEtLesMarquagesDansLOrdre) {
  ASSERT_TRUE(ingerer("texte", "e1"));
  // The third field is the fingerprint that must match the document's latest pseudonymisation.
  const BordereauEnvoi bordereau{"u1", "D001", "f1", "AIPD-2025-01", "charte v2"};
  // No pseudonymisation yet: the map check comes before the journal's.
  const std::string carte_remplacee =
      "donnée invalide en base : la carte persistée du document D001 a été remplacée depuis la préparation "
      "de ce "
      "bordereau : il ne peut plus être marqué envoyé";
  // No pseudonymisation exists yet, so the map check fails before the journal is consulted.
  EXPECT_EQ(message(stockage->marquer_envoye(bordereau)), carte_remplacee);
  ASSERT_TRUE(stockage->enregistrer_pseudonymisation("D001", {{}, "f1", 0, 0}));
  // Once "f1" is recorded, the map check passes and the missing journal entry is reported.
  EXPECT_EQ(message(stockage->marquer_envoye(bordereau)), "donnée invalide en base : envoi inconnu : u1");

  const EntreeEnvoi entree{
      .id = "u1", .document_id = "D001", .fournisseur = "poste-local", .empreinte_texte = "t"};
  ASSERT_TRUE(stockage->consigner_envoi(entree));
  EntreeEnvoi rejouee = entree;
  rejouee.dossier = "autre";
  // A second entry with the same id is refused even when its fields differ, and the journal keeps
  // the first.
  EXPECT_EQ(
      message(stockage->consigner_envoi(rejouee)),
      "donnée invalide en base : envoi déjà consigné sous l'id u1 : le journal ne rejoue pas une entrée");
  EXPECT_EQ(depot->contenu().envois, std::vector<EntreeEnvoi>{entree});

  // An hour later, the send date reads 10:26:53.120.
  horloge.instant += std::chrono::hours{1};
  auto marquee = stockage->marquer_envoye(bordereau);
  ASSERT_TRUE(marquee) << message(marquee);
  EXPECT_EQ(marquee->statut, StatutEnvoi::Envoye);
  EXPECT_EQ(marquee->date_envoi, "2025-03-14T10:26:53.120+00:00");
  EXPECT_EQ(marquee->adr_aipd, "AIPD-2025-01");
  EXPECT_EQ(marquee->adr_charte, "charte v2");
  EXPECT_EQ(depot->contenu().envois.at(0), *marquee);
  // A send already marked cannot be marked again.
  EXPECT_EQ(message(stockage->marquer_envoye(bordereau)),
            "donnée invalide en base : envoi u1 déjà marqué envoyé : la transition ne se rejoue pas");

  ASSERT_TRUE(stockage->consigner_envoi(EntreeEnvoi{.id = "u2", .document_id = "D001"}));
  ASSERT_TRUE(stockage->enregistrer_pseudonymisation("D001", {{}, "f2", 0, 0}));
  // Recording "f2" stales any slip prepared with "f1"; the same slip with "f2" is accepted.
  EXPECT_EQ(message(stockage->marquer_envoye({"u2", "D001", "f1", "a", "c"})), carte_remplacee);
  EXPECT_TRUE(stockage->marquer_envoye({"u2", "D001", "f2", "a", "c"}));
}

TEST_F(OperationsDepot, UneSauvegardeRateeLaisseMemoireEtFichierTelsQuels) {
  ASSERT_TRUE(ingerer("premier", "e1", {{.ordre = 0, .fin = 7}}));
  const Contenu memoire = depot->contenu();
  const std::string fichier = lire_fichier(depot->chemin());

  struct Cas {
    std::optional<std::string> ecriture, renommage;
    std::string message;
  };
  // The first case fails while writing the temporary file, the second while renaming it into
  // place. The message prefix tells them apart.
  const Cas cas[] = {
      {"système de fichiers en lecture seule", std::nullopt,
       "donnée invalide en base : écriture du dépôt : système de fichiers en lecture seule"},
      {std::nullopt, "périphérique occupé", "donnée invalide en base : pose du dépôt : périphérique occupé"},
  };
  for (const auto& c : cas) {
    fichiers.echec_ecriture = c.ecriture;
    fichiers.echec_renommage = c.renommage;
    // Each of the four changing operations is mapped to Resultat<void> so they fit one array; all
    // must fail the same way.
    const Resultat<void> echecs[] = {
        ingerer("second", "e2").map([](auto&&) {}),
        stockage->reclasser_segment("D001-S0000", Sensibilite::Haute, OrigineSensibilite::Validation)
            .map([](auto&&) {}),
        stockage->enregistrer_pseudonymisation("D001", {{}, "f", 0, 0}).map([](auto&&) {}),
        stockage->consigner_envoi(EntreeEnvoi{.id = "u1"}),
    };
    for (const auto& r : echecs) {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().variante(), VarianteErreur::DonneeInvalide);
      EXPECT_EQ(r.error().message(), c.message);
    }
    EXPECT_EQ(depot->contenu(), memoire);
    EXPECT_EQ(lire_fichier(depot->chemin()), fichier);
    // Memory and file are unchanged, and no temporary file is left behind.
    EXPECT_FALSE(fs::exists(dossier / "etat.json.tmp"));
  }
  fichiers.echec_ecriture.reset();
  fichiers.echec_renommage.reset();
  // The failed attempts used no id: the next ingestion is still D002.
  ASSERT_TRUE(ingerer("second", "e2"));
  EXPECT_EQ(depot->contenu().documents.back()->id, "D002");
}

// The rename went through but the folder could not be synced: the new file
// is in place, so memory follows it while the caller hears of the failure.
TEST_F(OperationsDepot, UneSynchronisationRateeGardeMemoireEtFichierEnAccord) {
  ASSERT_TRUE(ingerer("texte", "e1"));
  fichiers.echec_synchronisation = "erreur d'entrée-sortie";
  auto r = stockage->consigner_envoi(EntreeEnvoi{.id = "u1"});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "donnée invalide en base : pose du dépôt : erreur d'entrée-sortie");
  // The entry stays in memory, and the file on disk is its exact serialization.
  EXPECT_EQ(depot->contenu().envois.size(), 1u);
  EXPECT_EQ(lire_fichier(depot->chemin()), contenu_en_json(depot->contenu()));
}

TEST_F(OperationsDepot, UnViderRateLaisseLaMemoireVideEtLAncienFichier) {
  ASSERT_TRUE(ingerer("texte", "e1"));
  const std::string fichier = lire_fichier(depot->chemin());
  fichiers.echec_ecriture = "disque plein";
  auto vide = depot->vider_depot();
  ASSERT_FALSE(vide);
  EXPECT_EQ(vide.error(),
            ErreurPseudonymisation(VarianteErreur::DonneeInvalide, "écriture du dépôt : disque plein"));
  // Memory is emptied even though the write failed, while the file keeps the old content.
  EXPECT_EQ(depot->contenu(), Contenu{});
  EXPECT_EQ(lire_fichier(depot->chemin()), fichier);
}

}  // namespace
}  // namespace pseudonymisation::depot
