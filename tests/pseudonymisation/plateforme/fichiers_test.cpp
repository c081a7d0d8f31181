/*
 * Tests the file-system layer against the real disk and a failing double. remplacer_fichier writes
 * a temporary file, then moves it onto the target, and on failure reports the step that failed and
 * leaves the old content in place. Created files and directories get owner-only modes, while an
 * existing directory keeps its mode. Path nature and canonical form follow links, but directory
 * listing does not. The application data directory is resolved from the environment, and the
 * random draw is checked for varying.
 */
#include "plateforme/fichiers.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "outils/dossiers.hpp"
#include "outils/fichiers_defaillants.hpp"
#include "outils/processus_fils.hpp"
#include "plateforme/alea.hpp"
#include "plateforme/donnees_application.hpp"

namespace pseudonymisation {
namespace {

namespace fs = std::filesystem;

using outils_test::dossier_neuf;
using outils_test::FichiersDefaillants;

// The second call replaces an existing target; afterwards the temporary is gone and the target has
// mode 0600 whatever the umask.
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

// echec_renommage makes the double's rename fail; the failure is reported at the Pose step with
// the given cause, the previous content survives and the temporary is removed.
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

// A symlink planted at the temporary name points at another file; that file keeps its content, so
// the write replaces the link instead of following it.
TEST(RemplacerFichier, NeSuitPasUnLienPoseALaPlaceDuTemporaire) {
  const fs::path d = dossier_neuf("remplacer-lien");
  Fichiers& f = fichiers_du_systeme();
  ASSERT_TRUE(remplacer_fichier(f, d / "victime", d / "victime.tmp", "intacte"));
  fs::create_symlink(d / "victime", d / "t.tmp");
  ASSERT_TRUE(remplacer_fichier(f, d / "t", d / "t.tmp", "x"));
  EXPECT_EQ(f.lire(d / "victime").value(), "intacte");
  EXPECT_EQ(f.lire(d / "t").value(), "x");
}

// With no parent directory, the failure is reported at the Ecriture step, before any rename is
// tried.
TEST(RemplacerFichier, DossierInexistantEchoueALEcriture) {
  Fichiers& f = fichiers_du_systeme();
  auto r = remplacer_fichier(f, "/nonexistent-dir/x", "/nonexistent-dir/x.tmp", "x");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().etape, EtapeRemplacement::Ecriture);
}

// In SansRemplacer mode, an occupied target gives CibleOccupee, keeps its content and leaves no
// temporary behind.
TEST(RemplacerFichier, SansRemplacerNeTouchePasUneCibleDejaLa) {
  const fs::path d = dossier_neuf("poser-neuf");
  Fichiers& f = fichiers_du_systeme();
  ASSERT_TRUE(remplacer_fichier(f, d / "t", d / "t.tmp", "premier", ModePose::SansRemplacer));
  auto r = remplacer_fichier(f, d / "t", d / "t.tmp", "second", ModePose::SansRemplacer);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().etape, EtapeRemplacement::CibleOccupee);
  EXPECT_EQ(f.lire(d / "t").value(), "premier");
  EXPECT_FALSE(f.existe(d / "t.tmp"));
  // A dangling link counts as taken: nothing is put through it.
  fs::create_symlink(d / "ailleurs", d / "lien");
  // A taken target yields false as a value rather than an error.
  EXPECT_EQ(f.renommer_sans_remplacer(d / "t", d / "lien").value(), false);
  EXPECT_FALSE(fs::exists(d / "ailleurs"));
  EXPECT_EQ(f.lire(d / "t").value(), "premier");
}

// The parent is set to 0755 so the test can check that directories created under it get 0700 while
// it keeps its own mode.
TEST(CreerDossiers, ChaqueDossierCreeEstAuProprietaireSeul) {
  const fs::path d = dossier_neuf("dossiers-prives");
  ::chmod(d.c_str(), 0755);
  Fichiers& f = fichiers_du_systeme();
  ASSERT_TRUE(f.creer_dossiers(d / "donnees" / "depot"));
  // Calling again on an existing tree succeeds, while a path that passes through a regular file
  // fails.
  ASSERT_TRUE(f.creer_dossiers(d / "donnees" / "depot"));
  for (const fs::path& cree : {d / "donnees", d / "donnees" / "depot"}) {
    struct stat s {};
    ASSERT_EQ(::stat(cree.c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 0777, 0700u) << cree;
  }
  struct stat s {};
  ASSERT_EQ(::stat(d.c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 0777, 0755u) << "un dossier déjà là garde ses droits";
  std::ofstream(d / "fichier") << "x";
  EXPECT_FALSE(f.creer_dossiers(d / "fichier" / "sous"));
}

// nature follows links: a link to a directory counts as Dossier, while a dangling link or a path
// under a regular file counts as Absent, and a FIFO counts as Autre.
TEST(NatureChemin, LesLiensSontSuivis) {
  const fs::path d = dossier_neuf("nature");
  Fichiers& f = fichiers_du_systeme();
  ASSERT_TRUE(f.ecrire_durable(d / "fichier", "x"));
  fs::create_directory(d / "dossier");
  fs::create_directory_symlink(d / "dossier", d / "lien-dossier");
  fs::create_symlink(d / "absent", d / "lien-mort");
  ASSERT_EQ(::mkfifo((d / "tube").c_str(), 0600), 0);
  struct Cas {
    const char* nom;
    NatureChemin nature;
  } const cas[] = {{"fichier", NatureChemin::Fichier},
                   {"dossier", NatureChemin::Dossier},
                   {"lien-dossier", NatureChemin::Dossier},
                   {"lien-mort", NatureChemin::Absent},
                   {"absent", NatureChemin::Absent},
                   {"fichier/dessous", NatureChemin::Absent},
                   {"tube", NatureChemin::Autre}};
  for (const auto& [nom, nature] : cas) EXPECT_EQ(f.nature(d / nom), nature) << nom;
  // canonique resolves the link before applying "..", matching std::filesystem::canonical, and it
  // gives nothing for a dangling link.
  EXPECT_EQ(f.canonique(d / "lien-dossier" / ".." / "fichier"), fs::canonical(d / "fichier"));
  EXPECT_FALSE(f.canonique(d / "lien-mort"));
}

// Listing reports each entry itself: every link, whatever its target, is Autre, and each path is
// the directory joined with the entry name.
TEST(ListerDossier, ChaqueEntreePourCeQuElleEstSansSuivreLesLiens) {
  const fs::path d = dossier_neuf("listage");
  Fichiers& f = fichiers_du_systeme();
  ASSERT_TRUE(f.ecrire_durable(d / "fichier", "x"));
  fs::create_directory(d / "dossier");
  fs::create_symlink(d / "fichier", d / "lien-fichier");
  fs::create_directory_symlink(d / "dossier", d / "lien-dossier");
  fs::create_symlink(d / "absent", d / "lien-mort");
  ASSERT_EQ(::mkfifo((d / "tube").c_str(), 0600), 0);
  auto entrees = f.lister_dossier(d);
  ASSERT_TRUE(entrees);
  std::map<std::string, NatureChemin> lues;
  for (const auto& e : *entrees) {
    EXPECT_EQ(e.chemin.parent_path(), d);
    lues[e.chemin.filename().string()] = e.nature;
  }
  EXPECT_EQ(lues, (std::map<std::string, NatureChemin>{{"dossier", NatureChemin::Dossier},
                                                       {"fichier", NatureChemin::Fichier},
                                                       {"lien-dossier", NatureChemin::Autre},
                                                       {"lien-fichier", NatureChemin::Autre},
                                                       {"lien-mort", NatureChemin::Autre},
                                                       {"tube", NatureChemin::Autre}}));
  // Both a missing directory and a regular file give an error instead of an empty list.
  EXPECT_FALSE(f.lister_dossier(d / "absent"));
  EXPECT_FALSE(f.lister_dossier(d / "fichier"));
}

// Runs in a child process because it changes HOME and XDG_DATA_HOME; the directory is read on each
// call, so changes made after creation still count. An absolute XDG_DATA_HOME wins, a relative one
// falls back to .local/share under HOME, and without HOME there is no directory.
TEST(DonneesApplication, DossierXdgPuisCeluiDuCompteAvecLIdentifiant) {
  DANS_UN_PROCESSUS_FILS({
    auto donnees = donnees_application_du_systeme("com.exemple.appli");
    ::setenv("HOME", "/home/lea", 1);
    ::setenv("XDG_DATA_HOME", "/donnees", 1);
    outils_test::exiger(donnees->dossier_donnees() == fs::path("/donnees/com.exemple.appli"),
                        "XDG_DATA_HOME");
    ::setenv("XDG_DATA_HOME", "relatif", 1);
    outils_test::exiger(donnees->dossier_donnees() == fs::path("/home/lea/.local/share/com.exemple.appli"),
                        "HOME");
    ::unsetenv("HOME");
    outils_test::exiger(!donnees->dossier_donnees(), "sans HOME");
  });
}

// Two equal 64-bit draws would fail this test, so it only checks that the source is not constant.
TEST(Alea, DeuxTiragesDifferent) { EXPECT_NE(alea_64(), alea_64()); }

}  // namespace
}  // namespace pseudonymisation
