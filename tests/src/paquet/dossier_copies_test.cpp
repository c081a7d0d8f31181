// Naming and placing the copies folder, and finding the one package table
// that serves a path the user points at.
#include "paquet/dossier_copies.hpp"

#include <gtest/gtest.h>

#include "outils.hpp"
#include "outils/fichiers_defaillants.hpp"
#include "outils/processus_fils.hpp"

namespace pseudonymisation::paquet {
namespace {

using namespace essai;

TEST(DossierCopies, NomEtPlaceSelonCeQuiSeTrouveAuChemin) {
  const fs::path d = dossier_neuf("noms");
  creer_fichier(d / "Contrat client.docx");
  creer_fichier(d / "report.final.docx");
  creer_fichier(d / "LISEZMOI");
  fs::create_directories(d / "Affaire 12");
  fs::create_directories(d / "   ");
  fs::create_directories(d / "dossier.v2");
  struct Cas {
    fs::path source;
    fs::path attendu;
  } const cas[] = {
      {d / "Contrat client.docx", d / "Contrat client_fichiers_pseudo"},
      {d / "report.final.docx", d / "report.final_fichiers_pseudo"},
      // An existing file without extension is still a file: its copies go beside it.
      {d / "LISEZMOI", d / "LISEZMOI_fichiers_pseudo"},
      {d / "Affaire 12", d / "Affaire 12" / "Affaire 12_fichiers_pseudo"},
      {d / "Affaire 12/", d / "Affaire 12/" / "Affaire 12_fichiers_pseudo"},
      {d / "   ", d / "   " / "dossier_fichiers_pseudo"},
      // A folder keeps its whole name, dots included.
      {d / "dossier.v2", d / "dossier.v2" / "dossier.v2_fichiers_pseudo"},
      // Paths that do not exist yet: with an extension a file to come, without one a folder.
      {d / "futur.pdf", d / "futur_fichiers_pseudo"},
      {d / "sans extension", d / "sans extension" / "sans extension_fichiers_pseudo"},
      {"note.txt", fs::path(".") / "note_fichiers_pseudo"},
      {"/", fs::path("/") / "dossier_fichiers_pseudo"},
      {d / "  espacé .md", d / "espacé_fichiers_pseudo"},
      {d / "nom\xff.txt", d / "nom\xEF\xBF\xBD_fichiers_pseudo"},
  };
  for (const auto& [source, attendu] : cas) {
    EXPECT_EQ(chemin_dossier_copies(source), attendu) << source;
  }
}

TEST(DossierCopies, NomAffiche) {
  EXPECT_EQ(nom_affiche("/a/b/rapport.pdf"), "rapport.pdf");
  EXPECT_EQ(nom_affiche("/a/Affaire 12/"), "Affaire 12");
  EXPECT_EQ(nom_affiche("/"), "/");
  EXPECT_EQ(nom_affiche(".."), "..");
  EXPECT_EQ(nom_affiche("x/\xC3"), "\xEF\xBF\xBD");
}

// A source folder with a copies folder whose package holds copies.
struct Paquet {
  fs::path racine = dossier_neuf("paquet");
  fs::path source = racine / "Affaire 12";
  fs::path copies = source / "Affaire 12_fichiers_pseudo";
  fs::path table = copies / "table.chiffree";
  Paquet() {
    creer_fichier(source / "contrat.docx");
    creer_fichier(table);
    creer_fichier(copies / "3.docx");
  }
};

std::string trouve(const fs::path& chemin, Fichiers& f = fichiers_du_systeme()) {
  auto table = trouver_table_du_paquet(chemin, f);
  return table ? table->string() : table.error();
}

TEST(TrouverTableDuPaquet, DeLaSourceDuDossierDesCopiesOuDUneCopie) {
  const Paquet p;
  for (const fs::path& chemin : {p.source, p.copies, p.copies / "3.docx"}) {
    EXPECT_EQ(trouve(chemin), p.table.string()) << chemin;
  }
  // A file of the source folder is a source of its own, which has no package.
  EXPECT_EQ(trouve(p.source / "contrat.docx"),
            "déposez ce fichier dans le dossier des copies, puis réessayez.");
  const fs::path fichier = p.racine / "Contrat client.docx";
  creer_fichier(fichier);
  creer_fichier(p.racine / "Contrat client_fichiers_pseudo" / "table.chiffree");
  EXPECT_EQ(trouve(fichier), (p.racine / "Contrat client_fichiers_pseudo" / "table.chiffree").string());
  EXPECT_EQ(trouve(p.racine / "absent.docx"), "chemin introuvable : " + (p.racine / "absent.docx").string());
}

TEST(TrouverTableDuPaquet, UnParentAmbiguEstRefuseSaufSiLesDeuxCandidatsSontUnMemeFichier) {
  const Paquet p;
  creer_fichier(p.source / "table.chiffree");
  EXPECT_EQ(trouve(p.source),
            "plusieurs dossiers de copies se présentent — désignez celui des copies, pas un parent ambigu.");

  // A copies folder that is a link back to its own folder: both candidates are one file.
  const fs::path boucle = p.racine / "Boucle";
  creer_fichier(boucle / "table.chiffree");
  fs::create_directory_symlink(boucle, boucle / "Boucle_fichiers_pseudo");
  EXPECT_EQ(trouve(boucle), (boucle / "table.chiffree").string());
}

TEST(TrouverTableDuPaquet, UnCheminRelatifPartDuDossierCourant) {
  const Paquet p;
  DANS_UN_PROCESSUS_FILS({
    fs::current_path(p.racine);
    outils_test::exiger(trouve("Affaire 12") == p.table.string(), trouve("Affaire 12"));
  });
  outils_test::FichiersDefaillants f;
  f.echec_repertoire_courant = "dossier supprimé";
  EXPECT_EQ(trouve("Affaire 12", f), "répertoire courant illisible : dossier supprimé");
}

std::string sonde(const fs::path& chemin) {
  auto table = table_du_paquet_si_presente(chemin);
  if (!table) return table.error();
  return *table ? (*table)->string() : "(rien)";
}

TEST(TableDuPaquetSiPresente, RienPlutotQuUneErreurQuandIlNYAPasDePaquet) {
  const Paquet p;
  EXPECT_EQ(sonde(p.copies / "3.docx"), p.table.string());
  EXPECT_EQ(sonde(p.racine / "absent"), "(rien)");
  creer_fichier(p.racine / "seul.txt");
  EXPECT_EQ(sonde(p.racine / "seul.txt"), "(rien)");
  creer_fichier(p.source / "table.chiffree");
  EXPECT_EQ(sonde(p.source),
            "plusieurs dossiers de copies se présentent — désignez celui des copies, pas un parent ambigu.");
}

}  // namespace
}  // namespace pseudonymisation::paquet
