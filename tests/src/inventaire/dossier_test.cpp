// A folder of French documents read through the engine, harvested and grouped
// as the inventory does: every person written three ways must come out as one
// group, and then as one entry of the proposed list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ingestion/langue.hpp"
#include "ingestion/lecture_source.hpp"
#include "inventaire/graphies.hpp"
#include "inventaire/moisson.hpp"
#include "inventaire/redaction.hpp"
#include "outils/dossier_francais.hpp"
#include "saisie/saisie.hpp"

#include <unistd.h>

namespace pseudonymisation::inventaire {
namespace {

namespace fs = std::filesystem;

using Personne = outils_test::PersonneDuDossier;

// The folder is written once for the whole suite, and every test in it reads the same files.
class DossierFrancais : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dossier_ = fs::temp_directory_path() / ("inventaire_dossier_" + std::to_string(::getpid()));
    fs::create_directories(dossier_);
    // A failed write is stored rather than asserted here. The test then fails with a message
    // pointing at pandoc.
    pandoc_en_echec_ = !outils_test::ecrire_dossier_francais(dossier_);
  }
  static void TearDownTestSuite() { fs::remove_all(dossier_); }

  // The documents in name order, each text followed by a line feed.
  static std::string corpus() {
    std::vector<fs::path> chemins;
    for (const auto& entree : fs::directory_iterator(dossier_)) chemins.push_back(entree.path());
    std::sort(chemins.begin(), chemins.end());
    std::string texte;
    for (const fs::path& chemin : chemins) {
      const auto document = lire_source(chemin);
      EXPECT_TRUE(document) << chemin;
      if (!document) continue;
      EXPECT_EQ(detecter_langue(document->texte), std::nullopt) << chemin;
      texte += document->texte + "\n";
    }
    return texte;
  }

  static inline fs::path dossier_;
  static inline bool pandoc_en_echec_ = false;
};

bool contient(const std::vector<std::string>& liste, const std::string& texte) {
  return std::find(liste.begin(), liste.end(), texte) != liste.end();
}

TEST_F(DossierFrancais, UnGroupeParPersonneEtUneEntreeChacune) {
  ASSERT_FALSE(pandoc_en_echec_) << "pandoc (scripts/installer-dependances.sh)";
  Moisson moisson = moissonner(corpus());
  // Only the retained surfaces are grouped. The discarded ones go straight to the proposition
  // below.
  const std::vector<GroupeGraphies> groupes = regrouper_graphies(std::move(moisson.retenues));

  std::vector<GroupeJuge> juges;
  std::vector<const GroupeGraphies*> groupe_de;
  for (const Personne& p : outils_test::personnes_du_dossier()) {
    const std::vector<std::string> graphies = {p.nom_complet, p.nom_seul, p.faute};
    std::vector<const GroupeGraphies*> trouves;
    for (const GroupeGraphies& g : groupes) {
      if (std::any_of(graphies.begin(), graphies.end(),
                      [&](const std::string& s) { return contient(g.variantes, s); })) {
        trouves.push_back(&g);
      }
    }
    // Each person's three spellings must lead to exactly one group. The check below then requires
    // that group to hold all three.
    ASSERT_EQ(trouves.size(), 1u) << p.nom_complet;
    for (const std::string& s : graphies) EXPECT_TRUE(contient(trouves[0]->variantes, s)) << s;
    // No two persons may share a group, so each group found is new to `groupe_de`.
    EXPECT_EQ(std::count(groupe_de.begin(), groupe_de.end(), trouves[0]), 0) << p.nom_complet;
    groupe_de.push_back(trouves[0]);
  }

  // Judged as the assistant would: the persons' groups are persons, the rest common words.
  for (const GroupeGraphies& g : groupes) {
    const bool est_personne = std::count(groupe_de.begin(), groupe_de.end(), &g) > 0;
    // Groups not claimed by a person are judged to be common words, which must then produce no row
    // of the table.
    juges.push_back({g, est_personne ? VerdictInventaire(Identite{}) : VerdictInventaire(MotCourant{})});
  }
  const PropositionRedigee proposition = rediger_proposition(juges, moisson.ecartees);
  ASSERT_EQ(proposition.erreur_relecture, std::nullopt);
  const auto lignes = lire_saisie(proposition.texte_table);
  ASSERT_TRUE(lignes) << lignes.error();
  // One row per person shows that no common word became an entry.
  ASSERT_EQ(lignes->size(), outils_test::personnes_du_dossier().size());
  for (const Personne& p : outils_test::personnes_du_dossier()) {
    // The row is found by the full name. It must also carry the surname alone and the misspelling.
    const auto ligne = std::find_if(lignes->begin(), lignes->end(), [&](const LigneSaisie& l) {
      return contient(l.formes_reelles, p.nom_complet);
    });
    ASSERT_NE(ligne, lignes->end()) << p.nom_complet;
    EXPECT_TRUE(contient(ligne->formes_reelles, p.nom_seul)) << p.nom_seul;
    EXPECT_TRUE(contient(ligne->formes_reelles, p.faute)) << p.faute;
  }
}

}  // namespace
}  // namespace pseudonymisation::inventaire
