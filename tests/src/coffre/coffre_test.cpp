/*
 * Checks the local key vault: it serves only the exact name "dossier-local", it refuses until
 * installed, it can be installed twice in one process and still give one key, and it aborts the
 * program when another key provider was installed first. A table it encrypts in one process cannot
 * be decrypted in another. Every test that installs the vault does so inside a child process
 * (DANS_UN_PROCESSUS_FILS or EXPECT_DEATH). The test process itself never installs one, and the
 * first test depends on that.
 */
#include "coffre/coffre.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "chiffrement/fichiers_chiffres.hpp"
#include "chiffrement/resolution_cle.hpp"
#include "outils/processus_fils.hpp"

namespace pseudonymisation::coffre {
namespace {

namespace fs = std::filesystem;
using outils_test::exiger;

// The smallest table for "dossier-local", the one folder name the vault accepts: a single entry P1
// with one real form.
TableCorrespondance table_exemple() {
  TableCorrespondance t;
  t.dossier = "dossier-local";
  t.entrees.push_back({.code = "P1", .formes_reelles = {"Claire Martin"}});
  return t;
}

// Resolves the key with a silent report. exiger stops the child with the error text when
// resolution fails, which makes the dereference below reachable only with a value. error() is read
// only when there is no value.
Cle cle_resolue() {
  RapportMuet muet;
  auto cle = resoudre_cle("dossier-local", muet);
  exiger(cle.has_value(), cle ? "" : cle.error().message());
  return *cle;
}

TEST(CoffreLocal, NeSertQueDossierLocalEtSeulementUneFoisInstalle) {
  const CoffreLocal coffre;
  // The name is compared byte for byte and refused before installation is considered, so a case
  // change gives the unknown-folder text, not the not-installed one.
  const auto majuscule = coffre.cle_du_dossier("Dossier-local");
  ASSERT_FALSE(majuscule);
  EXPECT_EQ(majuscule.error().message(),
            "trousseau du système : dossier inconnu du coffre : « Dossier-local » — v1 n'ouvre que « "
            "dossier-local »");
  const auto non_installe = coffre.cle_du_dossier("dossier-local");
  ASSERT_FALSE(non_installe);
  EXPECT_EQ(non_installe.error().diagnostic(), "Trousseau(\"coffre non installé\")");
}

// A second installer_coffre in the same process is accepted, and both resolutions give back the
// same drawn key.
TEST(CoffreLocal, UneCleParProcessusMemeApresUneSecondeInstallation) {
  DANS_UN_PROCESSUS_FILS({
    installer_coffre();
    installer_coffre();
    const Cle premiere = cle_resolue();
    exiger(premiere == cle_resolue(), "deux résolutions donnent la même clé");
    exiger(!(premiere == Cle{}), "la clé est tirée, pas nulle");
  });
}

// Autre is installed first, so installer_coffre's own installation is refused and the program
// stops with the Trousseau diagnostic. The parentheses are escaped because EXPECT_DEATH reads the
// message as a regular expression.
TEST(CoffreLocal, UneInstallationRefuseeArreteLeProgramme) {
  class Autre final : public FournisseurDeCle {
    Resultat<Cle> cle_du_dossier(std::string_view) const override { return Cle{}; }
  };
  EXPECT_DEATH(
      {
        (void)installer_fournisseur_de_cle(std::make_unique<Autre>());
        installer_coffre();
      },
      "première installation du coffre: Trousseau\\(\"fournisseur de clé DÉJÀ installé : il ne se remplace "
      "pas en "
      "cours de processus\"\\)");
}

// Each side runs in a freshly started copy of this executable, so nothing of
// the first process's memory reaches the second.
TEST(CoffreLocal, UneTableEcriteParUnProcessusNeSOuvrePasDansUnAutre) {
  // The threadsafe style re-executes the binary and re-enters this test from the top in each
  // child, so the code before each child block runs again there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The re-started children share the parent's path through the environment.
  const char* herite = std::getenv("COFFRE_TEST_TABLE");
  // Only the parent builds the path from its own pid. A re-started child has another pid, so it
  // takes the parent's path from the environment.
  const fs::path chemin =
      herite ? fs::path(herite)
             : fs::temp_directory_path() / ("pseudo-coffre-" + std::to_string(::getpid())) / "table.chiffree";
  // Only the parent clears and creates the directory. If the second child did this, it would
  // delete the table the first child wrote.
  if (!herite) {
    fs::remove_all(chemin.parent_path());
    fs::create_directories(chemin.parent_path());
    ::setenv("COFFRE_TEST_TABLE", chemin.c_str(), 1);
  }

  DANS_UN_PROCESSUS_FILS({
    installer_coffre();
    const Cle cle = cle_resolue();
    exiger(ecrire_table_chiffree(chemin, table_exemple(), cle).has_value(), "écriture de la table");
    const auto blob = fichiers_du_systeme().lire(chemin);
    exiger(blob && dechiffrer_table(*blob, cle).has_value(), "le processus qui l'a écrite la relit");
  });
  // The file left by the first child shows that the write reached the disk before the second child
  // reads it.
  ASSERT_TRUE(fs::exists(chemin));

  // This child installs its own vault and draws its own key, so decryption is refused with the
  // wrong-key text.
  DANS_UN_PROCESSUS_FILS({
    installer_coffre();
    const auto blob = fichiers_du_systeme().lire(chemin);
    exiger(blob.has_value(), "lecture de la table");
    const auto table = dechiffrer_table(*blob, cle_resolue());
    exiger(!table && table.error().texte() == "déchiffrement refusé (mauvaise clé ou fichier altéré)",
           "un autre processus ne l'ouvre pas");
  });
  // Cleanup is left to the parent, so the directory lasts until both children have finished.
  if (!herite) {
    ::unsetenv("COFFRE_TEST_TABLE");
    fs::remove_all(chemin.parent_path());
  }
}

}  // namespace
}  // namespace pseudonymisation::coffre
