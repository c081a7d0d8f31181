// Opening the store: first start, restart, recovery of an interrupted save,
// the refusals of an unreadable file, and the exact bytes of etat.json.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "depot/chemin_existant.hpp"
#include "depot/depot.hpp"
#include "outils.hpp"

namespace pseudonymisation::depot {
namespace {

using namespace essai;

// Exact bytes of an empty store: six keys in this order, two-space indent, no trailing newline.
const std::string contenu_vide = R"({
  "documents": [],
  "textes": {},
  "segments": {},
  "pseudonymisations": [],
  "cartes": {},
  "envois": []
})";

// Records a failure and returns null, so callers ASSERT on the pointer.
std::unique_ptr<Depot> ouvrir(const fs::path& dossier, Fichiers& f, HorlogeFixe& h) {
  auto depot = ouvrir_depot(dossier, f, h);
  EXPECT_TRUE(depot) << (depot ? "" : depot.error());
  return depot ? std::move(*depot) : nullptr;
}

// Opens with the default file system and clock, and returns the error text or "(ouvert)".
std::string erreur_d_ouverture(const fs::path& dossier) {
  auto depot = ouvrir_depot(dossier);
  return depot ? std::string("(ouvert)") : depot.error();
}

TEST(OuvrirDepot, PremierDemarrageCreeLeDossierSansEcrireEtLeVideEstOctetPourOctet) {
  const fs::path dossier = chemin_neuf("premier") / "donnees" / "depot";
  HorlogeFixe h;
  auto depot = ouvrir(dossier, fichiers_du_systeme(), h);
  ASSERT_TRUE(depot);
  EXPECT_TRUE(fs::is_directory(dossier));
  EXPECT_EQ(depot->chemin(), dossier / "etat.json");
  // Opening creates the folder but writes no file. The file appears only with vider_depot.
  EXPECT_FALSE(fs::exists(dossier / "etat.json"));
  EXPECT_EQ(depot->contenu(), Contenu{});
  ASSERT_TRUE(depot->vider_depot());
  EXPECT_EQ(lire_fichier(dossier / "etat.json"), contenu_vide);
  EXPECT_FALSE(fs::exists(dossier / "etat.json.tmp"));
}

TEST(OuvrirDepot, EtatJsonIndenteCommeLeFichierDuDepot) {
  const fs::path dossier = chemin_neuf("forme");
  HorlogeFixe h;
  auto depot = ouvrir(dossier, fichiers_du_systeme(), h);
  ASSERT_TRUE(depot);
  // The descriptors are given out of order. The file lists them by ordre, with ids from ordre, and
  // leaves libelle out when it is absent.
  const std::vector<DescripteurSegment> descripteurs = {
      {.ordre = 1, .debut = 13, .fin = 16, .type_segment = TypeSegment::Champ},
      {.libelle = "Nom", .ordre = 0, .debut = 0, .fin = 12}};
  // The first document gets D001. nb_caracteres is 16: "Léa" (3), a space, "\"Dupont\"" (8), "\n",
  // "fin" (3) counts code points, while the bytes number 17 because of é.
  ASSERT_TRUE(depot->ingerer_document("/tmp/a.txt", std::nullopt,
                                      {"Léa \"Dupont\"\nfin", "e0", FormatSource::Txt, descripteurs}));
  const std::vector<Remplacement> carte = {{.ordre = 0,
                                            .debut_source = 0,
                                            .fin_source = 3,
                                            .debut_pseudo = 0,
                                            .fin_pseudo = 4,
                                            .code = "P1",
                                            .origine = origine::Approchee{Approche::Prefixe},
                                            .substitut = "Inès"}};
  // The last two values become nb_ambigus and nb_non_resolus. nb_remplacements, 1, comes from the
  // carte.
  ASSERT_TRUE(depot->enregistrer_pseudonymisation("D001", {carte, "f1", 0, 0}));
  ASSERT_TRUE(depot->consigner_envoi(EntreeEnvoi{.id = "u1",
                                                 .document_id = "D001",
                                                 .dossier = "dossier-local",
                                                 .fournisseur = "poste-local",
                                                 .empreinte_texte = "t1",
                                                 .date_preparation = "2025-03-14T09:26:53+00:00",
                                                 .nb_segments_inclus = 2,
                                                 .derogations = {{"D001-S0001", "champ"}}}));
  // Defaults are still written (statut prepare, nb_segments_exclus 0, ambigu false). The dates
  // stamped by the store carry the fixed clock's milliseconds, while date_preparation stays as
  // given.
  EXPECT_EQ(lire_fichier(depot->chemin()), R"({
  "documents": [
    {
      "id": "D001",
      "format": "txt",
      "empreinte_source": "e0",
      "chemin_original": "/tmp/a.txt",
      "date_ingestion": "2025-03-14T09:26:53.120+00:00",
      "nb_caracteres": 16
    }
  ],
  "textes": {
    "D001": "Léa \"Dupont\"\nfin"
  },
  "segments": {
    "D001": [
      {
        "id": "D001-S0000",
        "document_id": "D001",
        "ordre": 0,
        "type_segment": "paragraphe",
        "debut": 0,
        "fin": 12,
        "libelle": "Nom",
        "sensibilite": "basse",
        "origine_sensibilite": "defaut"
      },
      {
        "id": "D001-S0001",
        "document_id": "D001",
        "ordre": 1,
        "type_segment": "champ",
        "debut": 13,
        "fin": 16,
        "sensibilite": "basse",
        "origine_sensibilite": "defaut"
      }
    ]
  },
  "pseudonymisations": [
    {
      "document_id": "D001",
      "empreinte_pseudo": "f1",
      "date": "2025-03-14T09:26:53.120+00:00",
      "nb_remplacements": 1,
      "nb_ambigus": 0,
      "nb_non_resolus": 0
    }
  ],
  "cartes": {
    "D001": [
      {
        "ordre": 0,
        "debut_source": 0,
        "fin_source": 3,
        "debut_pseudo": 0,
        "fin_pseudo": 4,
        "code": "P1",
        "ambigu": false,
        "non_resolu": false,
        "origine": {
          "Approchee": "prefixe"
        },
        "substitut": "Inès"
      }
    ]
  },
  "envois": [
    {
      "id": "u1",
      "document_id": "D001",
      "dossier": "dossier-local",
      "fournisseur": "poste-local",
      "empreinte_texte": "t1",
      "date_preparation": "2025-03-14T09:26:53+00:00",
      "statut": "prepare",
      "nb_segments_inclus": 2,
      "nb_segments_exclus": 0,
      "derogations": [
        {
          "segment_id": "D001-S0001",
          "motif": "champ"
        }
      ]
    }
  ]
})");
}

TEST(OuvrirDepot, LeContenuSurvitAuRedemarrage) {
  const fs::path dossier = chemin_neuf("redemarrage");
  HorlogeFixe h;
  Contenu avant;
  {
    auto depot = ouvrir(dossier, fichiers_du_systeme(), h);
    ASSERT_TRUE(depot);
    const std::vector<DescripteurSegment> d = {{.ordre = 0, .debut = 0, .fin = 3}};
    // Negative and exponent numbers in the metadata must survive the round trip.
    ValeurJson meta = analyser_json(R"({"source":[1,-2,3.50e1,"x"]})").value();
    ASSERT_TRUE(depot->ingerer_document(std::nullopt, meta, {"été", "e0", FormatSource::Pdf, d}));
    ASSERT_TRUE(depot->reclasser_segment("D001-S0000", Sensibilite::Haute, OrigineSensibilite::Validation));
    const std::vector<Remplacement> carte = {{.code = "tel", .origine = origine::Motif{}}};
    ASSERT_TRUE(depot->enregistrer_pseudonymisation("D001", {carte, "f1", 0, 1}));
    ASSERT_TRUE(depot->consigner_envoi(EntreeEnvoi{.id = "u1", .document_id = "D001"}));
    ASSERT_TRUE(depot->marquer_envoye({"u1", "D001", "f1", "aipd", "charte"}));
    // Taken before the store is closed at the end of the block.
    avant = depot->contenu();
  }
  auto rouvert = ouvrir(dossier, fichiers_du_systeme(), h);
  ASSERT_TRUE(rouvert);
  // The reopened store equals the one that was closed.
  EXPECT_EQ(rouvert->contenu(), avant);
  EXPECT_EQ(rouvert->lire_segments("D001").at(0).origine_sensibilite, OrigineSensibilite::Validation);
  EXPECT_EQ(rouvert->contenu().envois.at(0).adr_charte, "charte");
}

TEST(OuvrirDepot, UnTemporaireSeulEstRepris) {
  const fs::path dossier = chemin_neuf("reprise");
  // Only the temporary file exists, so opening adopts it.
  ecrire_fichier(dossier / "etat.json.tmp",
                 R"({"documents":[],"textes":{"D001":"repris"},"segments":{},"pseudonymisations":[],)"
                 R"("cartes":{},"envois":[]})");
  HorlogeFixe h;
  auto depot = ouvrir(dossier, fichiers_du_systeme(), h);
  ASSERT_TRUE(depot);
  EXPECT_EQ(depot->lire_texte("D001").value(), "repris");
  EXPECT_EQ(depot->chemin(), dossier / "etat.json");
  // It is adopted by renaming: no temporary file is left, and etat.json holds its content.
  EXPECT_FALSE(fs::exists(dossier / "etat.json.tmp"));
  EXPECT_NE(lire_fichier(dossier / "etat.json").find("repris"), std::string::npos);
}

TEST(OuvrirDepot, UnTemporaireIllisibleOuUneRepriseRateeEchouentSansRienToucher) {
  const fs::path dossier = chemin_neuf("reprise-ratee");
  // An unreadable temporary file is refused and left as it is, and no etat.json is made.
  ecrire_fichier(dossier / "etat.json.tmp", "{pas du json");
  const std::string refus = erreur_d_ouverture(dossier);
  EXPECT_EQ(refus.rfind("dépôt illisible : ", 0), 0u) << refus;
  EXPECT_EQ(lire_fichier(dossier / "etat.json.tmp"), "{pas du json");
  EXPECT_FALSE(fs::exists(dossier / "etat.json"));

  ecrire_fichier(dossier / "etat.json.tmp", contenu_vide);
  FichiersDefaillants f;
  // When the rename of the recovery fails, the temporary file keeps its bytes.
  f.echec_renommage = "périphérique occupé";
  HorlogeFixe h;
  auto depot = ouvrir_depot(dossier, f, h);
  ASSERT_FALSE(depot);
  EXPECT_EQ(depot.error(), "reprise du dépôt temporaire : périphérique occupé");
  EXPECT_EQ(lire_fichier(dossier / "etat.json.tmp"), contenu_vide);
}

TEST(OuvrirDepot, UnEtatIllisibleNeRetombeJamaisSurLeTemporaire) {
  const fs::path dossier = chemin_neuf("pas-de-repli");
  // etat.json exists but is unreadable, so a readable temporary file is not used in its place.
  ecrire_fichier(dossier / "etat.json", "{}");
  ecrire_fichier(dossier / "etat.json.tmp", contenu_vide);
  EXPECT_EQ(erreur_d_ouverture(dossier), "dépôt illisible : missing field `documents`");
  EXPECT_EQ(lire_fichier(dossier / "etat.json"), "{}");
  EXPECT_EQ(lire_fichier(dossier / "etat.json.tmp"), contenu_vide);
}

TEST(OuvrirDepot, FichiersIllisibles) {
  const std::string sans_envois =
      R"({"documents":[],"textes":{},"segments":{},"pseudonymisations":[],"cartes":{}})";
  struct Cas {
    std::string octets;
    // Lets malformed JSON cases check only the shared prefix.
    std::string message;  // empty: only the prefix is checked
  };
  // A byte order mark, text after the object, and a five-element array are all refused. A
  // duplicate top-level key is refused too.
  const Cas cas[] = {
      {"", ""},
      {"\xEF\xBB\xBF" + contenu_vide, ""},
      {contenu_vide + " x", ""},
      {sans_envois, "dépôt illisible : missing field `envois`"},
      {R"({"documents":[],"documents":[],"textes":{},"segments":{},"pseudonymisations":[],"cartes":{},"envois":[]})",
       "dépôt illisible : duplicate field `documents`"},
      {R"([[],{},{},[],{}])", "dépôt illisible : invalid length 5, expected struct Contenu with 6 elements"},
      {"42", "dépôt illisible : invalid type: integer `42`, expected struct Contenu"},
      {R"({"documents":[{"id":"D001"}],"textes":{},"segments":{},"pseudonymisations":[],"cartes":{},"envois":[]})",
       "dépôt illisible : missing field `format` at documents[0]"},
  };
  const fs::path dossier = chemin_neuf("illisibles");
  for (const auto& c : cas) {
    ecrire_fichier(dossier / "etat.json", c.octets);
    const std::string refus = erreur_d_ouverture(dossier);
    if (c.message.empty()) {
      EXPECT_EQ(refus.rfind("dépôt illisible : ", 0), 0u) << refus;
    } else {
      EXPECT_EQ(refus, c.message);
    }
    // A refused file is never rewritten.
    EXPECT_EQ(lire_fichier(dossier / "etat.json"), c.octets);
  }
  FichiersDefaillants f;
  HorlogeFixe h;
  // Failing presence check and failing folder creation each stop the opening with their own
  // prefix.
  f.echec_presence = "permission refusée";
  auto depot = ouvrir_depot(dossier, f, h);
  ASSERT_FALSE(depot);
  EXPECT_EQ(depot.error(), "lecture du dépôt : permission refusée");
  f.echec_presence.reset();
  f.echec_dossiers = "système de fichiers en lecture seule";
  depot = ouvrir_depot(dossier, f, h);
  ASSERT_FALSE(depot);
  EXPECT_EQ(depot.error(), "création du dépôt : système de fichiers en lecture seule");
  fs::remove(dossier / "etat.json");
  // A directory named etat.json is refused as a read failure.
  fs::create_directory(dossier / "etat.json");
  EXPECT_EQ(erreur_d_ouverture(dossier).rfind("lecture du dépôt : ", 0), 0u);
  // A FIFO would keep the opening waiting for a writer that never comes.
  fs::remove(dossier / "etat.json");
  // A FIFO with mode 0600 in place of the file must be refused before any read.
  ASSERT_EQ(::mkfifo((dossier / "etat.json").c_str(), 0600), 0);
  EXPECT_EQ(erreur_d_ouverture(dossier), "lecture du dépôt : ouverture de " +
                                             (dossier / "etat.json").string() +
                                             " : ce n'est pas un fichier ordinaire (tube, périphérique ou "
                                             "socket) : lecture refusée");
}

TEST(OuvrirDepot, LectureTolerante) {
  const fs::path dossier = chemin_neuf("tolerante");
  // Unknown keys, a duplicate key inside the textes map, and trailing white space are all
  // accepted.
  ecrire_fichier(dossier / "etat.json",
                 R"({"envois":[],"plus_tard":{"a":[1,{"b":null}]},"cartes":{},"pseudonymisations":[],)"
                 R"("segments":{},"textes":{"D001":"ancien","D001":"nouveau"},"documents":[]}  )"
                 "\n\t\r\n");
  HorlogeFixe h;
  auto depot = ouvrir(dossier, fichiers_du_systeme(), h);
  ASSERT_TRUE(depot);
  // Within the map, the last duplicate wins.
  EXPECT_EQ(depot->lire_texte("D001").value(), "nouveau");
  ASSERT_TRUE(depot->consigner_envoi(EntreeEnvoi{.id = "u1"}));
  // Any save rewrites the file from memory, so the unknown key is gone.
  EXPECT_EQ(lire_fichier(dossier / "etat.json").find("plus_tard"), std::string::npos);
}

TEST(CheminExistant, GardeSeulementCeQuiExiste) {
  const fs::path dossier = chemin_neuf("chemin-existant");
  ecrire_fichier(dossier / "1.md", "x");
  // A file or a folder that exists is returned unchanged. A missing path, or nullopt, gives
  // nullopt.
  EXPECT_EQ(chemin_existant(dossier / "1.md"), dossier / "1.md");
  EXPECT_EQ(chemin_existant(dossier), dossier);
  EXPECT_EQ(chemin_existant(dossier / "2.md"), std::nullopt);
  EXPECT_EQ(chemin_existant(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace pseudonymisation::depot
