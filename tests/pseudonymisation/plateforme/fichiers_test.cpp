#include "plateforme/fichiers.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "outils/fichiers_defaillants.hpp"
#include "plateforme/alea.hpp"

namespace pseudonymisation {
namespace {

namespace fs = std::filesystem;

fs::path dossier_neuf(const char* nom) {
  const fs::path d =
      fs::temp_directory_path() / (std::string("pseudo-test-") + nom + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

using outils_test::FichiersDefaillants;

TEST(RemplacerFichier, EcritDurablementEnModeProprietaire) {
  const fs::path d = dossier_neuf("remplacer-ok");
  Fichiers& f = fichiers_du_systeme();
  ASSERT_TRUE(remplacer_fichier(f, d / "etat.json", d / "etat.json.tmp", "un"));
  ASSERT_TRUE(remplacer_fichier(f, d / "etat.json", d / "etat.json.tmp", "deux"));
  EXPECT_EQ(f.lire(d / "etat.json").value(), "deux");
  EXPECT_FALSE(f.existe(d / "etat.json.tmp"));
  struct stat s {};
  ASSERT_EQ(::stat((d / "etat.json").c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 0777, 0600u);
}

TEST(RemplacerFichier, UnRenommageRateLaisseLEtatPrecedentIntact) {
  const fs::path d = dossier_neuf("remplacer-echec");
  FichiersDefaillants f;
  ASSERT_TRUE(remplacer_fichier(f, d / "t", d / "t.en-cours", "ancien"));
  f.echec_renommage = "disque plein";
  auto r = remplacer_fichier(f, d / "t", d / "t.en-cours", "nouveau");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().etape, EtapeRemplacement::Pose);
  EXPECT_EQ(r.error().erreur.cause, "disque plein");
  EXPECT_EQ(f.lire(d / "t").value(), "ancien");
  EXPECT_FALSE(f.existe(d / "t.en-cours"));
}

TEST(RemplacerFichier, NeSuitPasUnLienPoseALaPlaceDuTemporaire) {
  const fs::path d = dossier_neuf("remplacer-lien");
  Fichiers& f = fichiers_du_systeme();
  ASSERT_TRUE(remplacer_fichier(f, d / "victime", d / "victime.tmp", "intacte"));
  fs::create_symlink(d / "victime", d / "t.tmp");
  ASSERT_TRUE(remplacer_fichier(f, d / "t", d / "t.tmp", "x"));
  EXPECT_EQ(f.lire(d / "victime").value(), "intacte");
  EXPECT_EQ(f.lire(d / "t").value(), "x");
}

TEST(RemplacerFichier, DossierInexistantEchoueALEcriture) {
  Fichiers& f = fichiers_du_systeme();
  auto r = remplacer_fichier(f, "/nonexistent-dir/x", "/nonexistent-dir/x.tmp", "x");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().etape, EtapeRemplacement::Ecriture);
}

TEST(Alea, DeuxTiragesDifferent) { EXPECT_NE(alea_64(), alea_64()); }

}  // namespace
}  // namespace pseudonymisation
