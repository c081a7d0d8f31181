// The host state: what a new one holds, what resetting the run keeps, and the
// screen and paths that pseudo_etat derives from it.
#include "commandes/etat_hote.hpp"

#include <fstream>

#include <gtest/gtest.h>

#include "json/json.hpp"
#include "outils/aiguillage.hpp"
#include "outils/dossier_temporaire.hpp"

namespace pseudonymisation::commandes {
namespace {

namespace fs = std::filesystem;
using outils_test::dossier_neuf;
using outils_test::etat_neuf;

// Creates the parent folders first. The temporary ofstream is closed at the end of the statement,
// so the bytes are on disk before the next line reads them.
void ecrire(const fs::path& chemin, std::string_view texte) {
  fs::create_directories(chemin.parent_path());
  std::ofstream(chemin, std::ios::binary) << texte;
}

// A fresh state maps to the corpus screen, with nothing attested, no source, no usable phrase, and
// no derived paths.
TEST(EtatHote, UnNouvelEtatDonneLaVueDuPremierDemarrage) {
  const EtatHote etat = etat_neuf(dossier_neuf("etat-neuf"));
  EXPECT_EQ(ecrire_json(vue_etat(etat)),
            R"({"ecran":"corpus","attestee":false,"chemin_source":null,"phrase_prete":false,"indice":null,)"
            R"("chemin_copies":null})");
}

// Fills every run field and every session field, then checks that vider_travail clears only the
// first group.
TEST(EtatHote, ViderLeTravailGardeLaSessionEtVideLaCourse) {
  EtatHote etat = etat_neuf(dossier_neuf("vider"));
  const depot::Depot* ancien = etat.depot.get();
  etat.restants = {"/s/a.docx"};
  etat.ignores = {"b.xyz"};
  etat.hors_langue = {"c.txt"};
  etat.residus_en_attente = {LigneConstat{.code = "P1", .surface = "Léa"}};
  etat.verdicts_retenus = {verdict::BruitPartout{"P1", "Léa"}};
  etat.hotes_en_attente = {LigneSite{"exemple.fr", {"…exemple.fr…"}}};
  etat.ecrits = {CopieEcrite{"/s/a.docx", "/s/s_fichiers_pseudo/1.docx", false}};
  etat.en_cours = "/s/a.docx";
  etat.en_cours_id = "D001";
  etat.decisions_hotes.gardes.insert("exemple.fr");
  etat.facade = FacadeCorrespondance{};
  etat.table_attestee = TableAttestee{};
  etat.chemin_source = "/s";
  ASSERT_TRUE(etat.phrase.poser("clé"));
  etat.chemin_table_paquet = "/s/s_fichiers_pseudo/table.chiffree";

  vider_travail(etat);

  EXPECT_TRUE(etat.restants.empty() && etat.ignores.empty() && etat.hors_langue.empty());
  EXPECT_TRUE(etat.residus_en_attente.empty() && etat.verdicts_retenus.empty());
  EXPECT_TRUE(etat.hotes_en_attente.empty() && etat.ecrits.empty());
  EXPECT_FALSE(etat.en_cours || etat.en_cours_id);
  EXPECT_TRUE(etat.decisions_hotes.gardes.empty() && etat.decisions_hotes.remplaces.empty());
  // The pointer comparison shows the depot object is kept as is, not rebuilt.
  EXPECT_EQ(etat.depot.get(), ancien);
  EXPECT_TRUE(etat.facade && etat.table_attestee);
  EXPECT_EQ(etat.chemin_source, fs::path("/s"));
  EXPECT_EQ(etat.phrase.texte(), "clé");
  EXPECT_EQ(etat.chemin_table_paquet, fs::path("/s/s_fichiers_pseudo/table.chiffree"));
}

// facade alone leads to "relecture". Once table_attestee is set, the screen is "residus" and
// attestee is true, even after facade is reset.
TEST(EtatHote, LEcranSuitLesTablesEtLaTableAttesteeLEmporte) {
  EtatHote etat = etat_neuf(dossier_neuf("ecran"));
  etat.facade = FacadeCorrespondance{};
  EXPECT_EQ(vue_etat(etat).ecran, "relecture");
  EXPECT_FALSE(vue_etat(etat).attestee);
  etat.table_attestee = TableAttestee{};
  EXPECT_EQ(vue_etat(etat).ecran, "residus");
  EXPECT_TRUE(vue_etat(etat).attestee);
  etat.facade.reset();
  EXPECT_EQ(vue_etat(etat).ecran, "residus");
}

// phrase_prete needs at least one non-space character. The no-break space U+00A0 and the
// ideographic space U+3000 count as spaces, while spaces around a letter do not block it.
TEST(EtatHote, UneCleFaiteDEspacesNEstPasPrete) {
  EtatHote etat = etat_neuf(dossier_neuf("phrase"));
  const std::pair<std::string, bool> cas[] = {{"", false}, {" \t\u00a0\u3000", false}, {" x ", true}};
  for (const auto& [phrase, prete] : cas) {
    ASSERT_TRUE(etat.phrase.poser(phrase));
    EXPECT_EQ(vue_etat(etat).phrase_prete, prete) << phrase;
  }
}

// With no table known, a file source gets a sibling folder "<stem>_fichiers_pseudo", and a folder
// source gets that folder inside itself.
TEST(EtatHote, LesCopiesSontCellesDeLaSourceTantQuAucuneTableNEstConnue) {
  const fs::path d = dossier_neuf("copies");
  fs::create_directories(d / "Affaire 12");
  ecrire(d / "Contrat client.docx", "x");
  EtatHote etat = etat_neuf(d);

  etat.chemin_source = d / "Contrat client.docx";
  EXPECT_EQ(vue_etat(etat).chemin_copies, (d / "Contrat client_fichiers_pseudo").string());
  etat.chemin_source = d / "Affaire 12";
  EXPECT_EQ(vue_etat(etat).chemin_copies, (d / "Affaire 12" / "Affaire 12_fichiers_pseudo").string());
  EXPECT_EQ(vue_etat(etat).chemin_source, (d / "Affaire 12").string());

  // A known table decides, even in another folder than the source's.
  etat.chemin_table_paquet = d / "ailleurs" / "table.chiffree";
  EXPECT_EQ(vue_etat(etat).chemin_copies, (d / "ailleurs").string());
  // A table path with no parent folder gives no copies path at all.
  etat.chemin_table_paquet = "table.chiffree";
  EXPECT_EQ(vue_etat(etat).chemin_copies, std::nullopt);
}

// indice.txt is read only beside a known table, never beside the source, and its text is trimmed.
// A file of only spaces and newlines, or a missing file, gives nullopt.
TEST(EtatHote, LIndiceEstLuAcoteDeLaTableConnueSeulement) {
  const fs::path d = dossier_neuf("indice");
  ecrire(d / "paquet" / "indice.txt", "  le chat de la voisine \n");
  ecrire(d / "vide" / "indice.txt", " \n ");
  EtatHote etat = etat_neuf(d);
  etat.chemin_source = d / "paquet";
  EXPECT_EQ(vue_etat(etat).indice, std::nullopt);
  etat.chemin_table_paquet = d / "paquet" / "table.chiffree";
  EXPECT_EQ(vue_etat(etat).indice, "le chat de la voisine");
  etat.chemin_table_paquet = d / "vide" / "table.chiffree";
  EXPECT_EQ(vue_etat(etat).indice, std::nullopt);
  etat.chemin_table_paquet = d / "absent" / "table.chiffree";
  EXPECT_EQ(vue_etat(etat).indice, std::nullopt);
}

}  // namespace
}  // namespace pseudonymisation::commandes
