/*
 * Tests table preparation from entered lines. It covers removing real forms shared by different
 * identities, the date shift derived from the seed, near-duplicate alerts, and the draw diagnostic
 * with its refusal message. It also covers preparer_table writing an encrypted table file. Lines
 * are built with ligne and turned into bare tables with table_de. The preparer_table tests run in
 * child processes after forcing a fixed key. They check that the written file decrypts to the
 * returned table, that an existing file is never overwritten even when it appears after the
 * existence check, and that a faulty line list is refused before the disk is consulted.
 */
#include "correspondance/preparation.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <set>

#include "chiffrement/cles_forcees.hpp"
#include "chiffrement/fichiers_chiffres.hpp"
#include "correspondance/alertes_proches.hpp"
#include "correspondance/diagnostic_tirage.hpp"
#include "outils/cles.hpp"
#include "outils/dossiers.hpp"
#include "outils/fichiers_defaillants.hpp"
#include "outils/processus_fils.hpp"
#include "plateforme/fichiers.hpp"

namespace pseudonymisation {
namespace {

namespace fs = std::filesystem;
using outils_test::cle_fixe;
using outils_test::dossier_neuf;
using outils_test::exiger;

// Defaults to a person with no doubtful forms. Designated initialisers must follow the member
// order of LigneSaisie.
LigneSaisie ligne(std::string code, std::vector<std::string> formes, Categorie c = Categorie::Personne,
                  std::vector<std::string> douteuses = {}) {
  return {.code = std::move(code),
          .formes_reelles = std::move(formes),
          .formes_douteuses = std::move(douteuses),
          .categorie = c};
}

// Copies each line into an entry without a pseudonym, keeping the order and any duplicate codes as
// entered.
TableCorrespondance table_de(const std::vector<LigneSaisie>& lignes) {
  TableCorrespondance t;
  for (const auto& l : lignes) {
    t.entrees.push_back({.code = l.code,
                         .categorie = l.categorie,
                         .formes_reelles = l.formes_reelles,
                         .formes_douteuses = l.formes_douteuses});
  }
  return t;
}

TEST(FormesContestees, FamilleGardeSonNomLesAutresLePerdent) {
  TableCorrespondance famille =
      table_de({ligne("P1", {"Anne Dupont", "Dupont"}), ligne("P2", {"Marie Dupont", "Dupont"})});
  // Both persons hold «Dupont» but as one family, so nothing is contested and their forms stay
  // intact.
  EXPECT_TRUE(retirer_formes_contestees(famille).empty());
  EXPECT_TRUE(famille.formes_contestees.empty());
  EXPECT_EQ(famille.entrees[0].formes_reelles, (std::vector<std::string>{"Anne Dupont", "Dupont"}));

  // «Anne Dupont» and «anne  DUPONT» normalise alike across two identities, so the form is
  // contested.
  TableCorrespondance meme = table_de({ligne("P1", {"Anne Dupont", "A. D."}), ligne("P2", {"anne  DUPONT"})});
  const auto groupes = retirer_formes_contestees(meme);
  EXPECT_EQ(groupes, (std::vector<std::vector<std::string>>{{"P1", "P2"}}));
  ASSERT_EQ(meme.formes_contestees.size(), 1u);
  // The contested record keeps the first spelling and lists both codes in table order.
  EXPECT_EQ(meme.formes_contestees[0], (FormeContestee{"Anne Dupont", {"P1", "P2"}}));
  // The shared form is removed from each entry, which leaves P2 with no real form.
  EXPECT_EQ(meme.entrees[0].formes_reelles, (std::vector<std::string>{"A. D."}));
  EXPECT_TRUE(meme.entrees[1].formes_reelles.empty());

  // A person and an organisation both hold «Martin», and it is contested between them although P1
  // also has a full name.
  TableCorrespondance mixte = table_de({ligne("O1", {"Martin", "Martin SA"}, Categorie::Organisation),
                                        ligne("P1", {"Paul Martin", "Martin"})});
  retirer_formes_contestees(mixte);
  ASSERT_EQ(mixte.formes_contestees.size(), 1u);
  EXPECT_EQ(mixte.formes_contestees[0].codes, (std::vector<std::string>{"O1", "P1"}));
}

TEST(DecalageDeDates, EntreTrenteEtCentSoixanteCinqJoursJamaisNul) {
  for (std::uint64_t g = 0; g < 5000; ++g) {
    // Multiplying by the odd constant spreads the 5000 seeds over 64 bits.
    const std::uint64_t graine = g * 0x9E3779B97F4A7C15u;
    const std::int64_t d = decalage_de_dates(graine);
    // The expectations fit |d| = 30 + graine mod 136, which spans 30 to 165 and is never zero. The
    // sign comes from bit 7.
    EXPECT_GE(std::abs(d), 30);
    EXPECT_LE(std::abs(d), 165);
    EXPECT_EQ(d > 0, (graine & 0x80) != 0);
  }
  EXPECT_EQ(decalage_de_dates(136), 30);  // 136 = 0x88: bit 7 set, remainder 0
  // 0 has bit 7 clear and remainder 0, which gives -30.
  EXPECT_EQ(decalage_de_dates(0), -30);
  // 135 = 128 + 7 has bit 7 set and remainder 135, which gives 30 + 135 = +165.
  EXPECT_EQ(decalage_de_dates(135), 165);
}

TEST(AlertesProches, PairesDesExemples) {
  const auto paires = [](std::vector<LigneSaisie> lignes) {
    return calculer_alertes_proches(table_de(lignes).entrees);
  };
  using P = std::vector<std::pair<std::string, std::string>>;
  // A form that is the family name alone alerts against a full name with that family name.
  EXPECT_EQ(paires({ligne("P1", {"Dupont"}), ligne("P2", {"Anne Dupont"})}), (P{{"P1", "P2"}}));
  EXPECT_EQ(paires({ligne("P1", {"Anne Dupont"}), ligne("P2", {"Marie Dupont"})}), (P{{"P1", "P2"}}));
  // The same two words in swapped order also alert.
  EXPECT_EQ(paires({ligne("P1", {"Anne Sophie"}), ligne("P2", {"Sophie Anne"})}), (P{{"P1", "P2"}}));
  // A shared «Ré» raises no alert.
  EXPECT_EQ(paires({ligne("P1", {"Paul Ré"}), ligne("P2", {"Anne Ré"})}), P{});
  // A person and an organisation sharing a word raise no alert.
  EXPECT_EQ(paires({ligne("P1", {"Dupont"}), ligne("O1", {"Dupont Conseil"}, Categorie::Organisation)}), P{});
  // Only the pair that shares Martin alerts. Pairs are given as codes in table order.
  EXPECT_EQ(paires({ligne("P1", {"Jean Martin"}), ligne("P2", {"Luc Durand"}), ligne("P3", {"Martin"})}),
            (P{{"P1", "P3"}}));
}

TEST(DiagnosticTirage, CodesMultiplesEtCollisions) {
  // Two lines share the code P1.
  TableCorrespondance t = table_de({ligne("P1", {"Claire Martin"}), ligne("P1", {"Paul Durand"})});
  t.entrees[0].pseudonyme = PseudoPersonne{"Agathe", "Aubriot"};
  t.entrees[1].pseudonyme = PseudoPersonne{"Claire", "Ravenel"};  // first name sounds like a real word
  const DiagnosticTirage d = diagnostiquer_tirage(t);
  // One collision and one duplicated code, as the message below spells out.
  EXPECT_EQ(d, (DiagnosticTirage{1, 0, 0, 1}));
  EXPECT_EQ(refuser_tirage(d, false).message(),
            "tirage de pseudonyme impossible pour l'entrée table refusée : 1 collision(s) entre un "
            "pseudonyme et une "
            "forme réelle du dossier · 1 code(s) employé(s) par PLUSIEURS saisies — deux identités "
            "confondues sous un "
            "même code. Remède : corriger les codes en double dans la saisie : changer l'identifiant de "
            "dossier n'y "
            "changerait rien. (lexiques épuisés sous contraintes)");
  // With the second argument true, the text adds that a resume cannot repair the table.
  EXPECT_NE(refuser_tirage(d, true).texte().find("la reprise ne peut pas la réparer"), std::string::npos);

  t.entrees[1].pseudonyme.reset();
  t.entrees[1].code = "P2";
  // Once the second entry has its own code and no pseudonym, the duplicate and collision counts
  // fall to zero and the third counter reads one.
  EXPECT_EQ(diagnostiquer_tirage(t), (DiagnosticTirage{0, 0, 1, 0}));
}

// Sees nothing where the table stands, as a look made just before the table appeared.
struct RegardAveugle : outils_test::FichiersDefaillants {
  // Reports that no file exists, so preparer_table goes past its existence check. Any refusal must
  // then come from a later step.
  bool existe(const fs::path&) override { return false; }
};

// Runs in a child process: the forced key is process-wide.
void preparer_une_table_saine(const fs::path& dossier) {
  // Binds a fixed key to the folder id so the file can be decrypted below with cle_fixe(7).
  forcer_cle("dossier-local", cle_fixe(7));
  RapportMuet muet;
  const std::vector<LigneSaisie> lignes = {ligne("P1", {"Claire Martin", "Mme Martin"}),
                                           ligne("P2", {"Dupont", "Dupond"}, Categorie::Personne, {"Dupond"}),
                                           ligne("P3", {"Paul Dupont"}),
                                           ligne("O1", {"Boulangerie du Port"}, Categorie::Organisation)};
  const fs::path chemin = dossier / "table.chiffree";
  // The last argument imposes seed 42, which the next check confirms.
  auto f = preparer_table("dossier-local", lignes, ModeTable::Realistes, chemin, muet, 42);
  exiger(f.has_value(), f ? "" : f.error().message());
  exiger(f->table.graine == 42 && f->table.version == 1, "graine imposée");
  // A freshly prepared table carries no validation and no derogations.
  exiger(!f->table.validee_le && !f->table.validee_empreinte && f->derogations.empty(), "sans validation");
  for (const auto& e : f->table.entrees) exiger(e.pseudonyme.has_value(), "chaque entrée a son pseudonyme");
  // Only P2 (Dupont) and P3 (Paul Dupont) alert. Claire Martin and the organisation pair with
  // nothing.
  exiger(f->alertes_proches == std::vector<std::pair<std::string, std::string>>{{"P2", "P3"}}, "alertes");

  const auto contenu = fichiers_du_systeme().lire(chemin);
  exiger(contenu.has_value(), "fichier écrit");
  // Decrypting with the same key must give a table equal to the one returned.
  const auto relue = dechiffrer_table(*contenu, cle_fixe(7));
  exiger(relue && *relue == f->table, "le fichier tient la table préparée");

  // A second preparation at the same path with another seed is refused with a Chiffrement error.
  auto seconde = preparer_table("dossier-local", lignes, ModeTable::Realistes, chemin, muet, 43);
  exiger(!seconde && seconde.error().variante() == VarianteErreur::Chiffrement, "jamais écrasée");
  exiger(seconde.error().texte() == "une table existe déjà en « " + chemin.string() +
                                        " » : la refabriquer remapperait les identités et rendrait "
                                        "illisibles les documents déjà traités. "
                                        "Charger la table existante (`charger_table`) et la reprendre par "
                                        "la relecture, ou choisir un "
                                        "autre chemin.",
         seconde.error().texte());
  // The file's bytes are exactly those written by the first preparation.
  exiger(fichiers_du_systeme().lire(chemin).value() == *contenu, "fichier inchangé");

  // A table that appears after the look for one is not overwritten either.
  RegardAveugle aveugle;
  // The same refusal must occur when the existence check misses the file.
  auto course = preparer_table("dossier-local", lignes, ModeTable::Realistes, chemin, muet, 44, aveugle);
  exiger(!course && course.error() == seconde.error(), "apparue entre le regard et la pose");
  exiger(fichiers_du_systeme().lire(chemin).value() == *contenu, "fichier inchangé après la course");
  // The temporary file used for the write is gone after the refusal.
  exiger(!fichiers_du_systeme().existe(chemin_temporaire(chemin)), "temporaire retiré");

  // A faulty list at an existing path is refused for its draw, before the disk is looked at.
  auto doublon = preparer_table("dossier-local", {ligne("P1", {"Anne Roy"}), ligne("P1", {"Luc Roy"})},
                                ModeTable::Codes, chemin, muet, 42);
  exiger(!doublon && doublon.error().variante() == VarianteErreur::TirageImpossible &&
             doublon.error().texte().find("1 code(s) employé(s) par PLUSIEURS saisies") != std::string::npos,
         "codes en double refusés avant le disque");
}

TEST(PreparerTable, TableSaineEcriteSansValidationEtJamaisEcrasee) {
  const fs::path dossier = dossier_neuf("saine");
  DANS_UN_PROCESSUS_FILS(preparer_une_table_saine(dossier));
}

void preparer_trois_tables(const fs::path& dossier) {
  forcer_cle("dossier-local", cle_fixe(7));
  RapportMuet muet;
  // «Dupont» is held by a person and an organisation, so it is contested and removed from both. P1
  // keeps only «Dupond», which moves from doubtful to real as its last form.
  const std::vector<LigneSaisie> lignes = {ligne("P1", {"Dupont", "Dupond"}, Categorie::Personne, {"Dupond"}),
                                           ligne("O1", {"Dupont"}, Categorie::Organisation)};
  std::set<std::uint64_t> graines;
  for (int i = 0; i < 3; ++i) {
    // No seed is passed, so each preparation picks its own, each at a fresh path.
    auto f = preparer_table("dossier-local", lignes, ModeTable::Codes, dossier / std::to_string(i), muet);
    exiger(f.has_value(), f ? "" : f.error().message());
    exiger(f->table.entrees[0].formes_reelles == std::vector<std::string>{"Dupond"} &&
               f->table.entrees[0].formes_douteuses.empty(),
           "la forme douteuse restante devient sûre");
    exiger(f->groupes == std::vector<std::vector<std::string>>{{"P1", "O1"}}, "groupes");
    graines.insert(f->table.graine);
  }
  // Three different seeds show the seeds are not fixed.
  exiger(graines.size() == 3, "chaque nouvelle table tire sa propre graine");
}

TEST(PreparerTable, FormeDouteuseRestanteDevientSureEtGrainesAleatoires) {
  const fs::path dossier = dossier_neuf("graines");
  DANS_UN_PROCESSUS_FILS(preparer_trois_tables(dossier));
}

}  // namespace
}  // namespace pseudonymisation
