// The store's save: the bytes of etat.json, kept exactly as the store has
// always laid them out, on a content that holds every kind of field; and the
// copy each change starts from, which shares what the change leaves alone.
#include <gtest/gtest.h>

#include "depot/depot.hpp"
#include "outils.hpp"

namespace pseudonymisation::depot {
namespace {

using namespace essai;

// The file written by the store's earlier writer, which built the whole text
// in memory, for the content below.
const fs::path fichier_de_reference = fs::path(PSEUDO_DOSSIER_TESTS) / "src/depot/donnees/etat_complet.json";

// Every field of every record, present and absent, every enumeration value,
// every variant, every JSON kind in a free-form field, and strings that need
// each escape or none.
Contenu contenu_complet() {
  Contenu c;
  c.documents = {
      DocumentIngere{
          .id = "D001",
          .format = FormatSource::Docx,
          .empreinte_source = "e1",
          .chemin_original = "/dossier/Léa \"D\".docx",
          .meta = analyser_json(
                      R"({"nul":null,"vrai":true,"faux":false,"negatif":-7,"grand":18446744073709551615,)"
                      R"("flottant":3.50e1,"texte":"a\u0001\t\n\r\b\f\\\"é","vide":[],"objet":{},)"
                      R"("imbrique":[{"a":[1,[2]]},"x"]})")
                      .value(),
          .date_ingestion = "2025-03-14T09:26:53.120+00:00",
          .nb_caracteres = 12},
      DocumentIngere{.id = "D002", .format = FormatSource::Pdf, .empreinte_source = "e2", .nb_caracteres = 0},
  };
  // The text holds a quote, a newline, a tab, the 0x1F control byte and a backslash, each needing
  // an escape; D002's text is empty.
  c.textes = {{"D001", std::string("Léa \"Dupont\"\n\tfin\x1F\\")}, {"D002", std::string()}};
  // The three segments take distinct segment types, sensitivities and origins, and only the first
  // has a label.
  c.segments = {
      {"D001", std::vector<SegmentSource>{{.id = "D001-S0000",
                                           .document_id = "D001",
                                           .ordre = 0,
                                           .type_segment = TypeSegment::Paragraphe,
                                           .debut = 0,
                                           .fin = 3,
                                           .libelle = "Nom",
                                           .sensibilite = Sensibilite::Basse,
                                           .origine_sensibilite = OrigineSensibilite::Defaut},
                                          {.id = "D001-S0001",
                                           .document_id = "D001",
                                           .ordre = 1,
                                           .type_segment = TypeSegment::FenetreAsr,
                                           .debut = 3,
                                           .fin = 8,
                                           .sensibilite = Sensibilite::Moyenne,
                                           .origine_sensibilite = OrigineSensibilite::Regle},
                                          {.id = "D001-S0002",
                                           .document_id = "D001",
                                           .ordre = 2,
                                           .type_segment = TypeSegment::Champ,
                                           .debut = 8,
                                           .fin = 12,
                                           .sensibilite = Sensibilite::Haute,
                                           .origine_sensibilite = OrigineSensibilite::Validation}}},
      {"D002", std::vector<SegmentSource>{}},
  };
  c.pseudonymisations = {{.document_id = "D001",
                          .empreinte_pseudo = "f1",
                          .date = "2025-03-14T09:26:53.120+00:00",
                          .nb_remplacements = 5,
                          .nb_ambigus = 1,
                          .nb_non_resolus = 2}};
  std::vector<Remplacement> carte;
  // There is one record per origin variant, including each Approche value.
  const OrigineRemplacement origines[] = {origine::Exacte{},
                                          origine::Normalisee{},
                                          origine::Phonetique{},
                                          origine::Approchee{Approche::DistanceCourte},
                                          origine::Approchee{Approche::DistanceMoyenne},
                                          origine::Approchee{Approche::Prefixe},
                                          origine::Approchee{Approche::Couverture},
                                          origine::Approchee{Approche::SousForme},
                                          origine::Motif{}};
  std::uint64_t ordre = 0;
  for (const auto& o : origines) {
    // The modulo tests vary the flags across the nine records. Ordre 0 is "P1", ambiguous,
    // unresolved, with an empty substitute. Ordre 1 is "tel", neither flag, substitute "Inès".
    carte.push_back({.ordre = ordre,
                     .debut_source = ordre,
                     .fin_source = ordre + 1,
                     .debut_pseudo = ordre,
                     .fin_pseudo = ordre + 2,
                     .code = ordre % 2 ? "tel" : "P1",
                     .ambigu = ordre % 2 == 0,
                     .non_resolu = ordre % 3 == 0,
                     .origine = o,
                     .substitut = ordre % 4 == 0 ? "" : "Inès"});
    ++ordre;
  }
  c.cartes = {{"D001", carte}, {"D002", std::vector<Remplacement>{}}};
  // u1 fills every field, including a derogation with an empty reason; u2 sets only its ids and
  // the Prepare status.
  c.envois = {{.id = "u1",
               .document_id = "D001",
               .dossier = "dossier-local",
               .fournisseur = "poste-local",
               .empreinte_texte = "t1",
               .date_preparation = "2025-03-14T09:26:53+00:00",
               .statut = StatutEnvoi::Envoye,
               .date_envoi = "2025-03-14T10:00:00+00:00",
               .nb_segments_inclus = 2,
               .nb_segments_exclus = 1,
               .derogations = {{"D001-S0001", "champ"}, {"D001-S0002", ""}},
               .adr_aipd = "aipd",
               .adr_charte = "charte"},
              {.id = "u2", .document_id = "D002", .statut = StatutEnvoi::Prepare}};
  return c;
}

TEST(SauvegardeDepot, EtatJsonOctetPourOctetCommeLEcrivainPrecedent) {
  const Contenu complet = contenu_complet();
  const std::string reference = lire_fichier(fichier_de_reference);
  // Reading the reference gives the built content, and writing that content gives the reference:
  // both directions are checked.
  EXPECT_EQ(lire_json<Contenu>(reference).value(), complet);
  EXPECT_EQ(contenu_en_json(complet), reference);
  std::string en_flux;
  // The streaming writer hands out pieces; joined together they must equal the whole-string output
  // byte for byte.
  ecrire_contenu(complet, [&](std::string_view morceau) { en_flux += morceau; });
  EXPECT_EQ(en_flux, reference);

  // The store's own save, streamed into the file, from the content it read.
  const fs::path dossier = chemin_neuf("sauvegarde-complete");
  // The folder is seeded with the reference file so the store starts from exactly that content.
  ecrire_fichier(dossier / "etat.json", reference);
  HorlogeFixe h;
  auto depot = ouvrir_depot(dossier, fichiers_du_systeme(), h);
  ASSERT_TRUE(depot) << depot.error();
  // Consigning a send makes the store save, so the file must become the serialization of the
  // content plus u3.
  ASSERT_TRUE((*depot)->consigner_envoi(EntreeEnvoi{.id = "u3", .document_id = "D002"}));
  Contenu attendu = complet;
  attendu.envois.push_back({.id = "u3", .document_id = "D002"});
  EXPECT_EQ(lire_fichier(dossier / "etat.json"), contenu_en_json(attendu));
}

// Each part of a document is one object that every copy of the content
// points at until a change replaces it: the address tells whether it was copied.
template <class T>
const T* adresse(const std::map<std::string, Partage<T>>& parties, const std::string& id) {
  // &* turns the shared handle into the address of the object it points at. at throws when the id
  // has no entry.
  return &*parties.at(id);
}

TEST(SauvegardeDepot, UnChangementNeCopieQueLaPartieQuIlTouche) {
  const fs::path dossier = chemin_neuf("partage");
  HorlogeFixe h;
  auto ouvert = ouvrir_depot(dossier, fichiers_du_systeme(), h);
  ASSERT_TRUE(ouvert) << ouvert.error();
  Depot& depot = **ouvert;
  const std::vector<DescripteurSegment> segments = {{.ordre = 0, .debut = 0, .fin = 2}};
  // Three documents, each with one segment over [0, 2), give D001 to D003.
  for (const char* empreinte : {"e1", "e2", "e3"}) {
    ASSERT_TRUE(depot.ingerer_document(std::nullopt, std::nullopt,
                                       {"texte", empreinte, FormatSource::Txt, segments}));
  }
  const std::vector<Remplacement> carte_1 = {{.code = "P1"}};
  const std::vector<Remplacement> carte_3 = {{.code = "P2"}};
  ASSERT_TRUE(depot.enregistrer_pseudonymisation("D001", {carte_1, "f1", 0, 0}));
  const std::vector<std::string> ids = {"D001", "D002", "D003"};
  // A copy taken before any change, kept to compare addresses and values against later copies.
  const Contenu avant = depot.contenu();

  // Reclassifying D002's segment should replace only D002's segment list.
  ASSERT_TRUE(depot.reclasser_segment("D002-S0000", Sensibilite::Haute, OrigineSensibilite::Regle));
  const Contenu reclasse = depot.contenu();
  for (const auto& id : ids) {
    EXPECT_EQ(adresse(reclasse.textes, id), adresse(avant.textes, id)) << id;
    if (id != "D002") {
      EXPECT_EQ(adresse(reclasse.segments, id), adresse(avant.segments, id)) << id;
    }
  }
  EXPECT_NE(adresse(reclasse.segments, "D002"), adresse(avant.segments, "D002"));
  // D001's map, set before the change, is still the same object.
  EXPECT_EQ(adresse(reclasse.cartes, "D001"), adresse(avant.cartes, "D001"));
  // The document records are shared one by one as well.
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(&*reclasse.documents[i], &*avant.documents[i]);
  // The copy handed out before the change still shows what it saw.
  EXPECT_EQ(avant.segments.at("D002")->at(0).sensibilite, Sensibilite::Basse);
  EXPECT_EQ(reclasse.segments.at("D002")->at(0).sensibilite, Sensibilite::Haute);

  // A new map for D003 and a fourth document must leave D001's map, every text and every segment
  // list shared.
  ASSERT_TRUE(depot.enregistrer_pseudonymisation("D003", {carte_3, "f3", 0, 0}));
  ASSERT_TRUE(depot.ingerer_document(std::nullopt, std::nullopt, {"autre", "e4", FormatSource::Txt, {}}));
  const Contenu apres = depot.contenu();
  EXPECT_EQ(adresse(apres.cartes, "D001"), adresse(avant.cartes, "D001"));
  for (const auto& id : ids) {
    EXPECT_EQ(adresse(apres.textes, id), adresse(avant.textes, id)) << id;
    // Segments are compared with the copy taken after the reclassification, since D002's list was
    // replaced then.
    EXPECT_EQ(adresse(apres.segments, id), adresse(reclasse.segments, id)) << id;
  }
  EXPECT_EQ(*apres.cartes.at("D003"), carte_3);
}

}  // namespace
}  // namespace pseudonymisation::depot
