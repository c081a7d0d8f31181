// The stored records of documents, segments and sendings: their exact
// written form and the reading rules (order-free keys, unknown keys skipped,
// duplicates, missing keys, enumeration spellings, numbers, array forms).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "modele/documents.hpp"
#include "modele/documents_json.hpp"
#include "modele/envois.hpp"
#include "modele/envois_json.hpp"
#include "modele/horodatage.hpp"

namespace pseudonymisation {
namespace {

// Returns the reader's message, or "(lu sans erreur)" when the text was accepted, so a comparison
// with a message also fails on acceptance.
template <class T>
std::string erreur_de(std::string_view texte) {
  auto r = lire_json<T>(texte);
  return r ? std::string("(lu sans erreur)") : r.error().message;
}

template <class T>
T lu(std::string_view texte) {
  auto r = lire_json<T>(texte);
  EXPECT_TRUE(r) << (r ? "" : r.error().message);
  return r ? *r : T{};
}

// A 64-character fingerprint made of 'a', used wherever a fingerprint is only copied through.
const std::string empreinte_exemple(64, 'a');

DocumentIngere document_simple() {
  // A document with neither chemin_original nor meta, which is the shape written with five keys.
  return DocumentIngere{.id = "D001",
                        .format = FormatSource::Docx,
                        .empreinte_source = empreinte_exemple,
                        .date_ingestion = "2025-03-14T09:26:53.120+00:00",
                        .nb_caracteres = 3};
}

TEST(Identifiants, DocumentsSurTroisChiffresSegmentsSurQuatre) {
  // The number is zero-padded to three digits for documents and four for segments. It grows past
  // that width and is never cut: 1000 gives D1000 and 12345 gives S12345.
  EXPECT_EQ(identifiant_document(1), "D001");
  EXPECT_EQ(identifiant_document(42), "D042");
  EXPECT_EQ(identifiant_document(999), "D999");
  EXPECT_EQ(identifiant_document(1000), "D1000");
  EXPECT_EQ(identifiant_segment("D001", 0), "D001-S0000");
  EXPECT_EQ(identifiant_segment("D001", 7), "D001-S0007");
  EXPECT_EQ(identifiant_segment("D003", 12345), "D003-S12345");
}

TEST(SegmentsDuDocument, CopieLesDescripteursSansRienChanger) {
  const std::vector<DescripteurSegment> descripteurs = {
      {.libelle = std::nullopt, .ordre = 0, .debut = 0, .fin = 4},
      {.libelle = "Nom",
       .ordre = 7,
       .debut = 5,
       .fin = 9,
       .type_segment = TypeSegment::Champ,
       .sensibilite = Sensibilite::Haute,
       .origine_sensibilite = OrigineSensibilite::Regle},
  };
  std::vector<SegmentSource> segments;
  // The segment id is built from the document id and the descriptor's ordre, not its place in the
  // list, so ordre 7 gives D002-S0007. Fields the descriptor leaves unset take their defaults.
  segments_du_document("D002", descripteurs, segments);
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0],
            (SegmentSource{.id = "D002-S0000", .document_id = "D002", .ordre = 0, .debut = 0, .fin = 4}));
  EXPECT_EQ(segments[1], (SegmentSource{.id = "D002-S0007",
                                        .document_id = "D002",
                                        .ordre = 7,
                                        .type_segment = TypeSegment::Champ,
                                        .debut = 5,
                                        .fin = 9,
                                        .libelle = "Nom",
                                        .sensibilite = Sensibilite::Haute,
                                        .origine_sensibilite = OrigineSensibilite::Regle}));
  // With no descriptors nothing is added, and the segments already in the vector stay.
  segments_du_document("D003", {}, segments);
  EXPECT_EQ(segments.size(), 2u);
}

TEST(Horodatage, FractionLaPlusCourteQuiEstExacte) {
  using namespace std::chrono;
  const Instant base = sys_days{2025y / March / 14} + 9h + 26min + 53s;
  // Times are written in UTC with "+00:00" and the shortest exact fraction among none, 3, 6 and 9
  // digits. 120 ms gives .120, 5 µs gives .000005 and 1 ns needs nine digits. 123456780 ns keeps
  // nine digits, trailing zero included, because six digits would drop 780 ns. The epoch has no
  // fraction.
  EXPECT_EQ(horodatage_rfc3339(base), "2025-03-14T09:26:53+00:00");
  EXPECT_EQ(horodatage_rfc3339(base + 120ms), "2025-03-14T09:26:53.120+00:00");
  EXPECT_EQ(horodatage_rfc3339(base + 5us), "2025-03-14T09:26:53.000005+00:00");
  EXPECT_EQ(horodatage_rfc3339(base + 1ns), "2025-03-14T09:26:53.000000001+00:00");
  EXPECT_EQ(horodatage_rfc3339(base + 123456780ns), "2025-03-14T09:26:53.123456780+00:00");
  EXPECT_EQ(horodatage_rfc3339(Instant{}), "1970-01-01T00:00:00+00:00");
}

TEST(DocumentIngereJson, CinqClesSansCheminNiMetaEtMetaGardeTelQuel) {
  const std::string ecrit = ecrire_json(document_simple());
  // Missing optional fields are not written, which leaves five keys.
  EXPECT_EQ(ecrit, R"({"id":"D001","format":"docx","empreinte_source":")" + empreinte_exemple +
                       R"(","date_ingestion":"2025-03-14T09:26:53.120+00:00","nb_caracteres":3})");
  EXPECT_EQ(lu<DocumentIngere>(ecrit), document_simple());

  // Keys come in another order, with meta holding nested values, a path containing é, and an
  // unknown key plus_tard.
  const std::string complet =
      R"({"nb_caracteres":3,"meta":{"a":[1,2.50,null],"b":{"c":"é"}},"id":"D001",
    "format":"docx","empreinte_source":")" +
      empreinte_exemple + R"(","chemin_original":"/tmp/é.docx","date_ingestion":"x","plus_tard":{"k":[1]}})";
  const DocumentIngere d = lu<DocumentIngere>(complet);
  EXPECT_EQ(d.chemin_original, "/tmp/é.docx");
  ASSERT_TRUE(d.meta);
  // On writing, chemin_original comes right after empreinte_source and meta just before
  // date_ingestion. plus_tard is dropped, and meta keeps 2.50 as read. date_ingestion "x" is taken
  // without any check of its form.
  EXPECT_EQ(ecrire_json(d),
            R"({"id":"D001","format":"docx","empreinte_source":")" + empreinte_exemple +
                R"(","chemin_original":"/tmp/é.docx","meta":{"a":[1,2.50,null],"b":{"c":"é"}},)"
                R"("date_ingestion":"x","nb_caracteres":3})");
  // A null chemin_original or meta reads as missing.
  const DocumentIngere sans =
      lu<DocumentIngere>(R"({"id":"D1","format":"md","empreinte_source":"e","chemin_original":null,)"
                         R"("meta":null,"date_ingestion":"d","nb_caracteres":0})");
  EXPECT_FALSE(sans.chemin_original);
  EXPECT_FALSE(sans.meta);
}

TEST(DocumentIngereJson, FormatsAcceptesEtRefuses) {
  const char* formats[] = {"txt", "docx", "csv", "xlsx", "pptx", "pdf", "xml", "rtf", "html", "md"};
  // Codes 0 to 9 of FormatSource map to the spellings in formats, in that order, and each one
  // reads back to the same code.
  for (std::uint8_t code = 0; code < 10; ++code) {
    DocumentIngere d = document_simple();
    d.format = static_cast<FormatSource>(code);
    const std::string ecrit = ecrire_json(d);
    EXPECT_NE(ecrit.find(std::string(R"("format":")") + formats[code] + "\""), std::string::npos);
    EXPECT_EQ(lu<DocumentIngere>(ecrit), d);
  }
  // A near spelling or an upper-case one is refused with the list of all ten accepted spellings
  // and the path "at format".
  for (const char* refuse : {"htm", "markdown", "TXT"}) {
    std::string texte = ecrire_json(document_simple());
    texte.replace(texte.find("docx"), 4, refuse);
    EXPECT_EQ(
        erreur_de<DocumentIngere>(texte),
        fmt::format("unknown variant `{}`, expected one of `txt`, `docx`, `csv`, `xlsx`, `pptx`, `pdf`, "
                    "`xml`, `rtf`, `html`, `md` at format",
                    refuse));
  }
}

TEST(SegmentSourceJson, OrdreDesClesEtLibelleFacultatif) {
  const SegmentSource s{.id = "D001-S0000", .document_id = "D001", .ordre = 0, .debut = 0, .fin = 4};
  const std::string ecrit = ecrire_json(s);
  // The default type, sensitivity and origin are still written, while the missing libelle is not.
  // When present, its key goes between fin and sensibilite.
  EXPECT_EQ(
      ecrit,
      R"({"id":"D001-S0000","document_id":"D001","ordre":0,"type_segment":"paragraphe","debut":0,"fin":4,)"
      R"("sensibilite":"basse","origine_sensibilite":"defaut"})");
  EXPECT_EQ(lu<SegmentSource>(ecrit), s);
  std::string avec_null = ecrit;
  avec_null.insert(avec_null.find(R"("sensibilite")"), R"("libelle":null,)");
  // A null libelle reads as missing. An empty string, by contrast, is kept as present and written
  // back in the same place.
  EXPECT_EQ(lu<SegmentSource>(avec_null), s);
  std::string vide = ecrit;
  vide.insert(vide.find(R"("sensibilite")"), R"("libelle":"",)");
  EXPECT_EQ(lu<SegmentSource>(vide).libelle, std::optional<std::string>(""));
  EXPECT_EQ(ecrire_json(lu<SegmentSource>(vide)), vide);

  SegmentSource leve = s;
  // Non-default values are written in their lower-case spellings and read back.
  leve.type_segment = TypeSegment::FenetreAsr;
  leve.sensibilite = Sensibilite::Haute;
  leve.origine_sensibilite = OrigineSensibilite::Regle;
  const std::string ecrit_leve = ecrire_json(leve);
  EXPECT_NE(ecrit_leve.find(R"("type_segment":"fenetre_asr")"), std::string::npos);
  EXPECT_NE(ecrit_leve.find(R"("origine_sensibilite":"regle")"), std::string::npos);
  EXPECT_EQ(lu<SegmentSource>(ecrit_leve), leve);
}

TEST(SegmentSourceJson, RefusDesEnumerationsDesDoublonsEtDesNombres) {
  const std::string base =
      R"({"id":"S","document_id":"D","ordre":ORDRE,"type_segment":"paragraphe","debut":0,"fin":1,)"
      R"("sensibilite":"basse","origine_sensibilite":ORIGINE})";
  // Fills the ORDRE and ORIGINE holes of base; 5 and 7 are the lengths of those two markers.
  auto avec = [&](std::string ordre, std::string origine) {
    std::string t = base;
    t.replace(t.find("ORDRE"), 5, ordre);
    t.replace(t.find("ORIGINE"), 7, origine);
    return t;
  };
  EXPECT_EQ(lu<SegmentSource>(avec("0", R"("regle")")).origine_sensibilite, OrigineSensibilite::Regle);
  // An origin reads from its spelling or from a one-key object holding null.
  EXPECT_EQ(lu<SegmentSource>(avec("0", R"({"validation":null})")).origine_sensibilite,
            OrigineSensibilite::Validation);
  // ordre is a u64, and its maximum is accepted.
  EXPECT_EQ(lu<SegmentSource>(avec("18446744073709551615", R"("defaut")")).ordre,
            std::numeric_limits<std::uint64_t>::max());
  const std::string attendu_origine =
      "expected one of `defaut`, `regle`, `validation` at origine_sensibilite";
  // Spellings must match exactly: capitals, accents and unknown words are refused, with the list
  // of the three accepted ones.
  EXPECT_EQ(erreur_de<SegmentSource>(avec("0", R"("Regle")")), "unknown variant `Regle`, " + attendu_origine);
  EXPECT_EQ(erreur_de<SegmentSource>(avec("0", R"("règle")")), "unknown variant `règle`, " + attendu_origine);
  EXPECT_EQ(erreur_de<SegmentSource>(avec("0", R"("humaine")")),
            "unknown variant `humaine`, " + attendu_origine);
  // A negative, decimal or exponent number, a string, null and 2^64 are each refused with a
  // message that ends at ordre.
  for (const char* nombre : {"-1", "2.5", "1.0", "1e2", R"("3")", "null", "18446744073709551616"}) {
    EXPECT_NE(erreur_de<SegmentSource>(avec(nombre, R"("defaut")")).find(" at ordre"), std::string::npos)
        << nombre;
  }
  std::string double_ordre = avec("1", R"("defaut")");
  // Inserting a second ordre right after the opening brace makes a duplicate key.
  double_ordre.insert(1, R"("ordre":1,)");
  EXPECT_EQ(erreur_de<SegmentSource>(double_ordre), "duplicate field `ordre`");
  // With several keys missing, id is named first.
  EXPECT_EQ(erreur_de<SegmentSource>(R"({"document_id":"D","ordre":0})"), "missing field `id`");
}

TEST(FichierNumeroteJson, ListeCompacteEtIndiceSur32Bits) {
  const std::vector<FichierNumerote> liste = {{1, "a.docx"}, {4294967295u, "b/é.pdf"}};
  // indice is a u32, and 4294967295 is its maximum.
  const std::string ecrit = ecrire_json(liste);
  EXPECT_EQ(ecrit, R"([{"indice":1,"source":"a.docx"},{"indice":4294967295,"source":"b/é.pdf"}])");
  EXPECT_EQ(lu<std::vector<FichierNumerote>>(ecrit), liste);
  // A record can also be read as an array of its values in field order.
  EXPECT_EQ(lu<std::vector<FichierNumerote>>(R"([[2,"c.txt"]])"),
            (std::vector<FichierNumerote>{{2, "c.txt"}}));
  // One past the u32 maximum, a negative and a decimal indice in the second element each give the
  // path [1].indice.
  for (const char* indice : {"4294967296", "-1", "1.5"}) {
    EXPECT_NE(
        erreur_de<std::vector<FichierNumerote>>(fmt::format(R"([{{"indice":1,"source":"a"}},{{"indice":{},)"
                                                            R"("source":"b"}}])",
                                                            indice))
            .find("at [1].indice"),
        std::string::npos)
        << indice;
  }
  // An array of one value is refused, and the message names two.
  EXPECT_EQ(erreur_de<FichierNumerote>(R"([1])"),
            "invalid length 1, expected struct FichierNumerote with 2 elements");
}

EntreeEnvoi entree_preparee() {
  // An entry in its first state: statut keeps its default Prepare, and date_envoi, derogations,
  // adr_aipd and adr_charte are unset.
  return EntreeEnvoi{.id = "0190a4b2-7c1e-7d3a-9f00-0123456789ab",
                     .document_id = "D001",
                     .dossier = "dossier-local",
                     .fournisseur = "poste-local",
                     .empreinte_texte = "e1",
                     .date_preparation = "2025-03-14T09:26:53+00:00",
                     .nb_segments_inclus = 4,
                     .nb_segments_exclus = 1};
}

// The nine keys written for entree_preparee. statut is written although it holds its default,
// while unset optional fields are left out.
const std::string entree_ecrite =
    R"({"id":"0190a4b2-7c1e-7d3a-9f00-0123456789ab","document_id":"D001","dossier":"dossier-local",)"
    R"("fournisseur":"poste-local","empreinte_texte":"e1","date_preparation":"2025-03-14T09:26:53+00:00",)"
    R"("statut":"prepare","nb_segments_inclus":4,"nb_segments_exclus":1})";

TEST(EntreeEnvoiJson, NeufClesPourUneEntreePrepareeEtDerogationsEnDixieme) {
  EXPECT_EQ(ecrire_json(entree_preparee()), entree_ecrite);
  EXPECT_EQ(lu<EntreeEnvoi>(entree_ecrite), entree_preparee());

  EntreeEnvoi avec = entree_preparee();
  avec.derogations = {{"D001-S0001", "annexe publique"}, {"D001-S0004", "déjà diffusé"}};
  const std::string ecrit = ecrire_json(avec);
  // The substring starts at the closing brace of the nine-key form. The derogations follow
  // nb_segments_exclus as a tenth key, each one an object of segment_id and motif.
  EXPECT_EQ(ecrit.substr(entree_ecrite.size() - 1),
            R"(,"derogations":[{"segment_id":"D001-S0001","motif":"annexe publique"},)"
            R"({"segment_id":"D001-S0004","motif":"déjà diffusé"}]})");
  EXPECT_EQ(lu<EntreeEnvoi>(ecrit), avec);

  EntreeEnvoi envoyee = avec;
  envoyee.statut = StatutEnvoi::Envoye;
  envoyee.date_envoi = "2025-03-15T10:00:00+00:00";
  envoyee.adr_aipd = "AIPD-7";
  // An empty adr_charte counts as present and is written, unlike a missing one.
  envoyee.adr_charte = "";
  const std::string ecrit_envoyee = ecrire_json(envoyee);
  // date_envoi is written right after statut, while adr_aipd and adr_charte come after the
  // derogations.
  EXPECT_NE(ecrit_envoyee.find(
                R"("statut":"envoye","date_envoi":"2025-03-15T10:00:00+00:00","nb_segments_inclus")"),
            std::string::npos);
  EXPECT_NE(ecrit_envoyee.find(R"("motif":"déjà diffusé"}],"adr_aipd":"AIPD-7","adr_charte":""})"),
            std::string::npos);
  EXPECT_EQ(lu<EntreeEnvoi>(ecrit_envoyee), envoyee);
}

TEST(EntreeEnvoiJson, LectureDesFacultatifsEtDesStatuts) {
  auto avec = [&](std::string_view ajout) {
    std::string t = entree_ecrite;
    t.insert(t.size() - 1, ajout);
    return t;
  };
  // An empty derogations list and null optional keys read as unset, so the entry equals
  // entree_preparee and writes back as the nine keys.
  EXPECT_EQ(lu<EntreeEnvoi>(avec(R"(,"derogations":[])")), entree_preparee());
  EXPECT_EQ(lu<EntreeEnvoi>(avec(R"(,"date_envoi":null,"adr_aipd":null,"adr_charte":null)")),
            entree_preparee());
  EXPECT_EQ(ecrire_json(lu<EntreeEnvoi>(avec(R"(,"date_envoi":null)"))), entree_ecrite);
  // A null derogations list is refused, because the list needs an array.
  EXPECT_EQ(erreur_de<EntreeEnvoi>(avec(R"(,"derogations":null)")),
            "invalid type: null, expected a sequence at derogations");

  auto statut = [&](std::string_view s) {
    std::string t = entree_ecrite;
    // "prepare" with its quotes is 9 characters, the length that is replaced.
    t.replace(t.find(R"("prepare")"), 9, s);
    return t;
  };
  // statut reads from its spelling or from a one-key object holding null.
  EXPECT_EQ(lu<EntreeEnvoi>(statut(R"({"prepare":null})")).statut, StatutEnvoi::Prepare);
  EXPECT_EQ(lu<EntreeEnvoi>(statut(R"("envoye")")).statut, StatutEnvoi::Envoye);
  // The spelling must match exactly: an accent or capitals are refused.
  for (const char* refuse : {"envoyé", "ENVOYE", "Prepare"}) {
    EXPECT_EQ(erreur_de<EntreeEnvoi>(statut(fmt::format("\"{}\"", refuse))),
              fmt::format("unknown variant `{}`, expected `prepare` or `envoye` at statut", refuse));
  }
  EXPECT_EQ(erreur_de<EntreeEnvoi>(R"({"document_id":"D001","dossier":"x"})"), "missing field `id`");
}

TEST(EntreeEnvoiJson, FormeTableauDeDixATreizeValeurs) {
  // Positions follow the written order: id, document_id, dossier, fournisseur, empreinte_texte,
  // date_preparation, statut, date_envoi (null here), nb_segments_inclus and nb_segments_exclus.
  // These ten are required; derogations, adr_aipd and adr_charte may follow, for at most thirteen.
  const std::string dix = R"(["i","D001","dossier-local","poste-local","e1","t","prepare",null,4,1])";
  EntreeEnvoi attendue = entree_preparee();
  attendue.id = "i";
  attendue.date_preparation = "t";
  EXPECT_EQ(lu<EntreeEnvoi>(dix), attendue);
  // Nine values are too few, and the message names thirteen, the full count.
  EXPECT_EQ(erreur_de<EntreeEnvoi>(R"(["i","D001","d","f","e1","t","prepare",null,4])"),
            "invalid length 9, expected struct EntreeEnvoi with 13 elements");
  attendue.adr_charte = "c";
  EXPECT_EQ(lu<EntreeEnvoi>(
                R"(["i","D001","dossier-local","poste-local","e1","t","prepare",null,4,1,[],null,"c"])"),
            attendue);
  // Fourteen values are more than the record holds and are refused.
  EXPECT_NE(erreur_de<EntreeEnvoi>(R"(["i","D","d","f","e","t","prepare",null,4,1,[],null,null,0])"),
            "(lu sans erreur)");
}

TEST(RemplacementJson, SubstitutVideEcritEtOrigines) {
  Remplacement r{.ordre = 0,
                 .debut_source = 10,
                 .fin_source = 15,
                 .debut_pseudo = 10,
                 .fin_pseudo = 18,
                 .code = "P1",
                 .origine = origine::Exacte{}};
  const std::string ecrit = ecrire_json(r);
  // substitut is written even when empty. ambigu and non_resolu default to false, and a unit
  // origin is written as its bare name.
  EXPECT_EQ(ecrit,
            R"({"ordre":0,"debut_source":10,"fin_source":15,"debut_pseudo":10,"fin_pseudo":18,"code":"P1",)"
            R"("ambigu":false,"non_resolu":false,"origine":"Exacte","substitut":""})");
  EXPECT_EQ(lu<Remplacement>(ecrit), r);
  std::string sans_substitut = ecrit;
  // ,"substitut":"" is 15 characters. Once it is removed, the missing substitut reads as the empty
  // string.
  sans_substitut.erase(sans_substitut.find(R"(,"substitut")"), 15);
  EXPECT_EQ(lu<Remplacement>(sans_substitut), r);
  // origine is required and has no default.
  EXPECT_EQ(
      erreur_de<Remplacement>(R"({"ordre":0,"debut_source":0,"fin_source":0,"debut_pseudo":0,"fin_pseudo":0,)"
                              R"("code":"x","ambigu":true,"non_resolu":false})"),
      "missing field `origine`");

  auto origine_lue = [&](std::string_view o) {
    std::string t = ecrit;
    t.replace(t.find(R"("Exacte")"), 8, o);
    return t;
  };
  // Approchee carries an Approche, written as its spelling. It reads back from either the string
  // or the one-key object form.
  r.origine = origine::Approchee{Approche::Prefixe};
  EXPECT_NE(ecrire_json(r).find(R"("origine":{"Approchee":"prefixe"})"), std::string::npos);
  EXPECT_EQ(lu<Remplacement>(origine_lue(R"({"Approchee":"prefixe"})")), r);
  EXPECT_EQ(lu<Remplacement>(origine_lue(R"({"Approchee":{"prefixe":null}})")), r);
  EXPECT_EQ(lu<Remplacement>(origine_lue(R"({"Motif":null})")).origine,
            OrigineRemplacement(origine::Motif{}));
  EXPECT_EQ(lu<Remplacement>(origine_lue(R"("Normalisee")")).origine,
            OrigineRemplacement(origine::Normalisee{}));
  // Codes 0 to 4 of Approche map to these hyphenated spellings in that order.
  const char* approches[] = {"distance-courte", "distance-moyenne", "prefixe", "couverture", "sous-forme"};
  for (std::uint8_t a = 0; a < 5; ++a) {
    r.origine = origine::Approchee{static_cast<Approche>(a)};
    const std::string t = ecrire_json(r);
    EXPECT_NE(t.find(fmt::format(R"({{"Approchee":"{}"}})", approches[a])), std::string::npos);
    EXPECT_EQ(lu<Remplacement>(t), r);
  }
  // Each form is refused with a message ending "at origine": Approchee without its value, a
  // lower-case name, an extra key, a capitalised Approche spelling, and null.
  for (const char* refuse : {R"("Approchee")", R"({"Approchee":null})", R"("exacte")",
                             R"({"Motif":null,"x":1})", R"({"Approchee":"Prefixe"})", "null"}) {
    EXPECT_NE(erreur_de<Remplacement>(origine_lue(refuse)).find("at origine"), std::string::npos) << refuse;
  }
  // The list of accepted origins also names Phonetique, which no other case here writes.
  EXPECT_EQ(
      erreur_de<Remplacement>(origine_lue(R"("exacte")")),
      "unknown variant `exacte`, expected one of `Exacte`, `Normalisee`, `Phonetique`, `Approchee`, `Motif` "
      "at origine");
}

TEST(RemplacementJson, ApprocheeIndenteeSurSaPropreLigne) {
  // All other fields keep their zero or empty defaults.
  const Remplacement r{
      .code = "O1", .origine = origine::Approchee{Approche::SousForme}, .substitut = "Lumex"};
  // In indented form the origin object opens on its key's line, and its content goes one level
  // deeper.
  EXPECT_EQ(ecrire_json(r, Forme::Indentee), R"({
  "ordre": 0,
  "debut_source": 0,
  "fin_source": 0,
  "debut_pseudo": 0,
  "fin_pseudo": 0,
  "code": "O1",
  "ambigu": false,
  "non_resolu": false,
  "origine": {
    "Approchee": "sous-forme"
  },
  "substitut": "Lumex"
})");
}

TEST(PseudonymisationJson, ObjetOuTableauDeSixValeurs) {
  const Pseudonymisation p{.document_id = "D001",
                           .empreinte_pseudo = "f0",
                           .date = "2025-03-14T09:26:53+00:00",
                           .nb_remplacements = 3,
                           .nb_ambigus = 1,
                           .nb_non_resolus = 0};
  const std::string ecrit = ecrire_json(p);
  EXPECT_EQ(ecrit, R"({"document_id":"D001","empreinte_pseudo":"f0","date":"2025-03-14T09:26:53+00:00",)"
                   R"("nb_remplacements":3,"nb_ambigus":1,"nb_non_resolus":0})");
  EXPECT_EQ(lu<Pseudonymisation>(ecrit), p);
  // The array form takes exactly six values, in key order; five values and seven values are both
  // refused.
  EXPECT_EQ(lu<Pseudonymisation>(R"(["D001","f0","2025-03-14T09:26:53+00:00",3,1,0])"), p);
  EXPECT_EQ(erreur_de<Pseudonymisation>(R"(["D001","f0","d",3,1])"),
            "invalid length 5, expected struct Pseudonymisation with 6 elements");
  EXPECT_NE(erreur_de<Pseudonymisation>(R"(["D001","f0","d",3,1,0,0])"), "(lu sans erreur)");
}

TEST(Enregistrements, UnTypeFauxNommeLEnregistrement) {
  // A top-level value of the wrong kind is reported with the record's name, and the value is
  // quoted, as in integer `42` or string "x".
  EXPECT_EQ(erreur_de<DocumentIngere>("42"), "invalid type: integer `42`, expected struct DocumentIngere");
  EXPECT_EQ(erreur_de<SegmentSource>("\"x\""), "invalid type: string \"x\", expected struct SegmentSource");
  EXPECT_EQ(erreur_de<Pseudonymisation>("null"), "invalid type: null, expected struct Pseudonymisation");
  EXPECT_EQ(erreur_de<Remplacement>("true"), "invalid type: boolean `true`, expected struct Remplacement");
  EXPECT_EQ(erreur_de<EntreeEnvoi>("1"), "invalid type: integer `1`, expected struct EntreeEnvoi");
  EXPECT_EQ(erreur_de<DerogationSegment>("[\"a\"]"),
            "invalid length 1, expected struct DerogationSegment with 2 elements");
  EXPECT_EQ(erreur_de<FichierNumerote>("{}"), "missing field `indice`");
}

}  // namespace
}  // namespace pseudonymisation
