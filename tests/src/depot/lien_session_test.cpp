// The session link: the application data folder, the exact file, what reads
// as no link, and writes that fail without losing the previous link.
#include "depot/lien_session.hpp"

#include <gtest/gtest.h>

#include "outils.hpp"
#include "outils/donnees_application.hpp"
#include "outils/fichiers_defaillants.hpp"
#include "outils/resultats.hpp"

namespace pseudonymisation::depot {
namespace {

using namespace essai;

using DonneesDuTest = outils_test::DonneesFixes;
using outils_test::texte_d_erreur;

// Reads the link and expects no error. It returns nullopt both for no link and after a failed
// read, once the failure has been recorded.
std::optional<LienSession> lu(DonneesDuTest& application) {
  auto lien = lire_lien_session(application);
  EXPECT_TRUE(lien) << (lien ? "" : lien.error());
  return lien ? *lien : std::nullopt;
}

TEST(LienSession, EcritLesDeuxClesIndenteesMemeAbsentesEtSeRelitALIdentique) {
  // A nested folder that does not exist yet; the read on 601 creates it.
  const fs::path dossier = chemin_neuf("lien") / "donnees" / "com.qeb.marbrevelle-pseudo";
  DonneesDuTest application(dossier);
  // With no file, the read gives no link.
  EXPECT_EQ(lu(application), std::nullopt);
  EXPECT_TRUE(fs::is_directory(dossier));

  // Double quotes in the paths check that they are escaped in the JSON.
  const LienSession lien{"/dossiers/Affaire \"12\"",
                         "/dossiers/Affaire \"12\"/Affaire \"12\"_fichiers_pseudo/table.chiffree"};
  ASSERT_TRUE(poser_lien_session(application, lien));
  // Exact bytes: two-space indent and no trailing newline.
  EXPECT_EQ(lire_fichier(dossier / "session_lien.json"), R"({
  "chemin_source": "/dossiers/Affaire \"12\"",
  "chemin_table_paquet": "/dossiers/Affaire \"12\"/Affaire \"12\"_fichiers_pseudo/table.chiffree"
})");
  EXPECT_EQ(lu(application), lien);

  // An empty link still writes both keys, as null.
  ASSERT_TRUE(poser_lien_session(application, LienSession{}));
  EXPECT_EQ(lire_fichier(dossier / "session_lien.json"),
            "{\n  \"chemin_source\": null,\n  \"chemin_table_paquet\": null\n}");
  EXPECT_EQ(lu(application), LienSession{});
  // The write leaves no temporary file behind.
  EXPECT_FALSE(fs::exists(dossier / "session_lien.json.tmp"));
}

TEST(LienSession, UnFichierEtrangerOuAbimeSeLitCommeAucunLien) {
  const fs::path dossier = chemin_neuf("lien-etranger");
  DonneesDuTest application(dossier);
  // Each of these reads as no link: null, empty, truncated, a wrong type, a duplicate key, a
  // one-element array, and text after the object.
  for (const std::string_view etranger :
       {"null", "", "{", R"({"chemin_source":3})", R"({"chemin_source":"a","chemin_source":"b"})", R"(["a"])",
        R"({"chemin_source":"a"} x)"}) {
    ecrire_fichier(dossier / "session_lien.json", etranger);
    EXPECT_EQ(lu(application), std::nullopt) << etranger;
  }
  // A missing key reads as null, unknown keys are ignored, and a two-element array is read by
  // position.
  struct Cas {
    std::string_view texte;
    LienSession lien;
  } const lisibles[] = {
      {R"({"chemin_source":"/a"})", {"/a", std::nullopt}},
      {R"({"autre":[1],"chemin_table_paquet":"/t","chemin_source":null})", {std::nullopt, "/t"}},
      {R"(["/a",null])", {"/a", std::nullopt}},
  };
  for (const auto& [texte, lien] : lisibles) {
    ecrire_fichier(dossier / "session_lien.json", texte);
    EXPECT_EQ(lu(application), lien) << texte;
  }
}

TEST(LienSession, UneEcritureRateeLaisseLeLienPrecedent) {
  const fs::path dossier = chemin_neuf("lien-echec");
  DonneesDuTest application(dossier);
  const LienSession avant{"/a", "/a/a_fichiers_pseudo/table.chiffree"};
  ASSERT_TRUE(poser_lien_session(application, avant));

  outils_test::FichiersDefaillants f;
  // A failed rename, a failed write, and a path that is not valid UTF-8 are each reported with
  // their own prefix.
  f.echec_renommage = "disque plein";
  EXPECT_EQ(texte_d_erreur(poser_lien_session(application, LienSession{"/b", std::nullopt}, f)),
            "pose du lien de session : disque plein");
  f.echec_renommage.reset();
  f.echec_ecriture = "quota dépassé";
  EXPECT_EQ(texte_d_erreur(poser_lien_session(application, LienSession{"/b", std::nullopt}, f)),
            "écriture du lien de session : quota dépassé");
  EXPECT_EQ(texte_d_erreur(poser_lien_session(application, LienSession{"/b\xff", std::nullopt})),
            "sérialisation du lien de session : path contains invalid UTF-8 characters");
  // After all three failures, the link written on 647 still reads back.
  EXPECT_EQ(lu(application), avant);
  EXPECT_FALSE(fs::exists(dossier / "session_lien.json.tmp"));
}

TEST(LienSession, EffacerDeuxFoisReussitEtSesEchecsSontDits) {
  const fs::path dossier = chemin_neuf("lien-effacer");
  DonneesDuTest application(dossier);
  ASSERT_TRUE(poser_lien_session(application, LienSession{"/a", std::nullopt}));
  outils_test::FichiersDefaillants f;
  // A failed removal is reported. Removing twice then succeeds, even with no file left.
  f.echec_suppression = "fichier verrouillé";
  EXPECT_EQ(texte_d_erreur(effacer_lien_session(application, f)),
            "effacement du lien de session : fichier verrouillé");
  ASSERT_TRUE(effacer_lien_session(application));
  ASSERT_TRUE(effacer_lien_session(application));
  EXPECT_EQ(lu(application), std::nullopt);
}

TEST(LienSession, SansDossierDeDonneesRienNeSeFait) {
  DonneesDuTest introuvable(chemin_neuf("lien-introuvable"));
  // The same data-folder error stops reading, setting and removing the link alike.
  introuvable.echec = "HOME non défini";
  const std::string attendu = "répertoire de données : HOME non défini";
  EXPECT_EQ(texte_d_erreur(lire_lien_session(introuvable)), attendu);
  EXPECT_EQ(texte_d_erreur(poser_lien_session(introuvable, LienSession{})), attendu);
  EXPECT_EQ(texte_d_erreur(effacer_lien_session(introuvable)), attendu);

  DonneesDuTest application(chemin_neuf("lien-creation") / "donnees");
  outils_test::FichiersDefaillants f;
  // A failure to create the folder stops both the read and the write.
  f.echec_dossiers = "accès refusé";
  EXPECT_EQ(texte_d_erreur(lire_lien_session(application, f)), "création du répertoire : accès refusé");
  EXPECT_EQ(texte_d_erreur(poser_lien_session(application, LienSession{}, f)),
            "création du répertoire : accès refusé");
}

}  // namespace
}  // namespace pseudonymisation::depot
