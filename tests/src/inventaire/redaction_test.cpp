/*
 * Checks rediger_proposition, which turns judged groups of spellings and the surfaces set aside at
 * harvest into a semicolon-separated table and a Markdown report, then reads its own table back
 * and records any disagreement in erreur_relecture. The helpers groupe and personne build inputs
 * with only the fields a test varies. The string constants are the fixed heading, warning and
 * table header that every expected text is assembled from. The tests cover the empty case, a full
 * mix of verdicts, how doubtful spellings are matched, the refusals on reread, and one to-decide
 * line on its own.
 */
#include "inventaire/redaction.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pseudonymisation::inventaire {
namespace {

// Fixed report heading. The expected reports are built from it and from avertissement, so a change
// of wording is made in one place.
const std::string titre = "# Inventaire des identités — TABLE PROPOSÉE, tranchage humain requis\n\n";
const std::string avertissement =
    "> ⚠ Ce document est produit par l'ORGANE D'INVENTAIRE (ADR-076) : il PROPOSE, l'opérateur DISPOSE. La "
    "table "
    "jointe ne se donne au pseudonymiseur qu'après relecture humaine — et la limite de l'outil reste entière "
    ": un "
    "nom que ni la moisson ni le juge n'ont attrapé passera EN CLAIR. Relire la sortie pseudonymisée avant "
    "tout "
    "usage.\n\n";
// Header row of the table text. With no entry, the table is this line alone, as the first test
// shows.
const std::string entete_table = "code;catégorie;formes;genre\n";

// Only occurrences is required. Extracts and alerts default to empty, so the report prints no
// indented lines for such a group.
GroupeGraphies groupe(std::vector<std::string> variantes, std::uint64_t occurrences,
                      std::vector<std::string> extraits = {}, std::vector<std::string> alertes = {}) {
  return {.variantes = std::move(variantes),
          .extraits = std::move(extraits),
          .alertes = std::move(alertes),
          .occurrences = occurrences};
}

// A person group counted once, with unknown gender. douteuses is the judge's list of doubtful
// spellings, the only part most cases vary.
GroupeJuge personne(std::vector<std::string> variantes, std::vector<std::string> douteuses = {}) {
  return {groupe(std::move(variantes), 1),
          Identite{Categorie::Personne, std::move(douteuses), Genre::Inconnu}};
}

// With nothing in, the report places a TABLE VIDE banner before the warning, because the table
// reader refuses a table with no entry. Each section prints (aucune).
TEST(Redaction, SansGroupeNiEcartee) {
  const PropositionRedigee p = rediger_proposition({}, {});
  EXPECT_EQ(p.texte_table, entete_table);
  EXPECT_EQ(p.rapport,
            titre +
                "> ⚠⚠ **TABLE VIDE** : aucune identité n'a été retenue en table — tout est au tranchage "
                "humain ci-dessous. Ne pas donner ce fichier au pseudonymiseur en l'état (son lecteur "
                "refuse une table sans entrée).\n\n" +
                avertissement +
                "## Identités proposées (0)\n\n(aucune)\n\n"
                "## À TRANCHER PAR L'OPÉRATEUR — ambiguës (0)\n\n(aucune)\n\n"
                "## Écartées comme mots courants par le juge (0) — à relire en diagonale\n\n(aucune)\n");
  EXPECT_EQ(p.erreur_relecture, std::nullopt);
  EXPECT_EQ(p.identites + p.ambigues + p.mots_communs + p.basculees, 0u);
}

TEST(Redaction, TableEtRapportComplets) {
  const std::string faute = "« Jean Dupond » ↔ « Jean Dupont » rapprochées par tolérance de faute — à relire";
  // Six groups, one per verdict path: a person with a doubtful variant and an alert, an
  // organisation, a common word, an undecided group, a person whose only spelling is doubtful, and
  // a person whose every spelling is doubtful, with an orphan doubt and an empty quotation.
  const std::vector<GroupeJuge> juges = {
      {groupe({"Jean Dupont", "Jean Dupond"}, 4, {"…Jean Dupont…"}, {faute}),
       Identite{Categorie::Personne, {"Jean Dupond"}, Genre::Feminin}},
      {groupe({"Groupe Ravenel"}, 3), Identite{Categorie::Organisation, {}, Genre::Inconnu}},
      {groupe({"Rapport", "RAPPORT"}, 3), MotCourant{}},
      {groupe({"Martin"}, 2, {"…vu Martin…", "…Martin dit…"}, {"x ↔ y"}),
       AVerifier{"le juge s'est déclaré incapable de trancher"}},
      {groupe({"Paul"}, 1, {"…Paul…"}), Identite{Categorie::Personne, {"paul"}, Genre::Masculin}},
      {groupe({"Claire Petit", "Petit"}, 2),
       Identite{Categorie::Personne, {"Claire Petit", "Petit", "Monsieur Durand", "« »"}, Genre::Inconnu}},
  };
  const std::vector<SurfaceCandidate> ecartees = {
      {.surface = "Ensuite", .extraits = {"…Ensuite…"}, .occurrences = 1}};
  const PropositionRedigee p = rediger_proposition(juges, ecartees);

  // Codes in the groups' order; the identity whose only spelling is doubtful takes none.
  EXPECT_EQ(p.texte_table, entete_table +
                               "P1;personne;Jean Dupont/Jean Dupond?;f\n"
                               "O1;organisation;Groupe Ravenel;\n"
                               "P2;personne;Claire Petit/Petit?;\n");
  EXPECT_EQ(p.erreur_relecture, std::nullopt);
  EXPECT_EQ(refus_de_relecture(p), std::nullopt);
  // Five groups are judged identities, but only three get codes. The fifth group's lone variant
  // matches its doubt by key, so it moves to the ambiguous section, joining the undecided group
  // for a count of two.
  EXPECT_EQ(p.identites, 3u);
  EXPECT_EQ(p.ambigues, 2u);
  EXPECT_EQ(p.mots_communs, 1u);
  // Counts the sixth group. All its variants were marked doubtful, so one variant (the first here)
  // is kept certain and the group still enters the table.
  EXPECT_EQ(p.basculees, 1u);
  // Section order: proposed identities with their alerts indented, then ambiguous groups with
  // alerts before extracts, then groups kept certain, orphan doubts, harvest rejects and common
  // words. Gender appears only when known. The empty-quotes doubt yields no orphan line.
  EXPECT_EQ(
      p.rapport,
      titre + avertissement +
          "## Identités proposées (3)\n\n"
          "- **P1** (personne, f) : Jean Dupont / Jean Dupond? — 4 occurrence(s)\n  ⚠ " +
          faute +
          "\n"
          "- **O1** (organisation) : Groupe Ravenel — 3 occurrence(s)\n"
          "- **P2** (personne) : Claire Petit / Petit? — 2 occurrence(s)\n\n"
          "## À TRANCHER PAR L'OPÉRATEUR — ambiguës (2)\n\n"
          "- **Martin** (2 occ.) — le juge s'est déclaré incapable de trancher\n"
          "    ⚠ x ↔ y\n"
          "    - …vu Martin…\n"
          "    - …Martin dit…\n"
          "- **Paul** (1 occ.) — l'unique graphie est marquée douteuse par le juge — écartée de la table : "
          "cette identité NE SERA PAS pseudonymisée sans reprise manuelle\n"
          "    - …Paul…\n\n"
          "## Graphies GARDÉES CERTAINES malgré le juge (1) — à relire\n\n"
          "- **Claire Petit / Petit** (2 occ.) — le juge a marqué TOUTES les graphies douteuses ; la plus "
          "occurrente est gardée CERTAINE pour que l'identité entre en table. À relire : si elle est "
          "vraiment "
          "un mot courant, retirer l'entrée.\n\n"
          "## Douteuses ORPHELINES rendues par le juge (1) — à examiner\n\n"
          "- « Monsieur Durand » (rendue par le juge, n'apparie aucune graphie de « Claire Petit / Petit "
          "»)\n\n"
          "## Écartées À LA MOISSON — heuristique « mot courant capitalisé par la ponctuation » (1) — à "
          "relire : un prénom homographe d'un mot courant peut s'y cacher\n\n"
          "- **Ensuite** (1 occ.)\n"
          "    - …Ensuite…\n\n"
          "## Écartées comme mots courants par le juge (1) — à relire en diagonale\n\n"
          "- Rapport / RAPPORT (3 occ.)\n");
}

// The ligne field omits the gender, which is empty for Genre::Inconnu.
TEST(Redaction, MarquesDouteuses) {
  struct Cas {
    std::vector<std::string> variantes;
    std::vector<std::string> douteuses;
    const char* ligne;  // the table line, without its gender field
    bool orpheline;
    bool gardee_certaine;
  };
  // Traced: in the second row, the key match marks both variants, so every spelling is doubtful
  // and the first is kept certain, which opens the GARDÉES CERTAINES section. In the third row,
  // the guillemets around the doubt are set aside before the key match. In the last row, doubts
  // made only of quotes and spaces count neither as a mark nor as an orphan.
  const Cas cas[] = {
      // An exact match marks that variant alone; a match by key marks every variant of that key.
      {{"Dupont", "DUPONT"}, {"Dupont"}, "P1;personne;Dupont?/DUPONT;", false, false},
      {{"Dupont", "DUPONT"}, {"dupont"}, "P1;personne;Dupont/DUPONT?;", false, true},
      {{"Jean Dupont", "Dupont"}, {"« dupont »"}, "P1;personne;Jean Dupont/Dupont?;", false, false},
      {{"Jean Dupont"}, {"Monsieur Durand"}, "P1;personne;Jean Dupont;", true, false},
      {{"Jean Dupont"}, {"\"  \"", "« »"}, "P1;personne;Jean Dupont;", false, false},
  };
  for (const Cas& c : cas) {
    // Each case runs alone with no harvest rejects, so any section found comes from that one
    // group.
    const PropositionRedigee p = rediger_proposition({personne(c.variantes, c.douteuses)}, {});
    EXPECT_EQ(p.texte_table, entete_table + c.ligne + "\n") << c.ligne;
    EXPECT_EQ(p.rapport.find("ORPHELINES") != std::string::npos, c.orpheline) << c.ligne;
    EXPECT_EQ(p.rapport.find("GARDÉES CERTAINES") != std::string::npos, c.gardee_certaine) << c.ligne;
    // None of these marks or orphans makes the reread fail.
    EXPECT_EQ(p.erreur_relecture, std::nullopt) << c.ligne;
  }
}

// Spellings the table format cannot carry come back different on reread, and the proposal is
// refused with a message giving what was pushed and what was read.
TEST(Redaction, RelectureQuiDivergeRefuseLaListe) {
  struct Cas {
    std::vector<std::string> variantes;
    const char* erreur;
  };
  // Traced: a slash splits one form into two; a trailing question mark is read as a doubt mark and
  // dropped; surrounding spaces are trimmed; an embedded line feed followed by a valid row yields
  // a second entry, so the counts differ. The last two rows are the reader's own errors.
  const Cas cas[] = {
      {{"Jean/Dupont"},
       R"(graphies divergentes pour P1 : poussées ["Jean/Dupont"], relues ["Jean", "Dupont"])"},
      {{"Jean Dupont", "Dupont?"},
       R"(graphies divergentes pour P1 : poussées ["Jean Dupont", "Dupont?"], relues ["Jean Dupont", "Dupont"])"},
      {{"Léa \"Jo\" Martin "},
       R"(graphies divergentes pour P1 : poussées ["Léa \"Jo\" Martin "], relues ["Léa \"Jo\" Martin"])"},
      {{"Jean\nP9;personne;Paul Martin"},
       "compte divergent : 2 entrée(s) relue(s) pour 1 poussée(s) par l'assemblage"},
      // The parser's own refusal, unchanged.
      {{"X"},
       "forme trop courte (1 caractère) pour le code \"P1\" — une forme d'un seul caractère ne peut pas être "
       "appariée sans bruit ; la retirer ou l'allonger"},
      {{"Jean|Paul"},
       "aucune entrée reconnue dans la table (1 ligne(s) non conforme(s)) — format attendu : code ; "
       "catégorie ; "
       "formes séparées par /"},
  };
  for (const Cas& c : cas) {
    const PropositionRedigee p = rediger_proposition({personne(c.variantes)}, {});
    // erreur_relecture holds the bare message. refus_de_relecture wraps it in the sentence shown
    // to the user.
    EXPECT_EQ(p.erreur_relecture, std::optional<std::string>(c.erreur)) << c.variantes.front();
    EXPECT_EQ(refus_de_relecture(p),
              std::optional<std::string>("la liste proposée n'a pas pu être relue : " +
                                         std::string(c.erreur) + " — rien n'est affiché"));
  }
}

// With neither alert nor extract, the line is a single bullet ending in the reason given, with no
// indented lines under it.
TEST(Redaction, LigneATrancherSansAlerteNiExtrait) {
  EXPECT_EQ(ligne_a_trancher(groupe({"Martin", "MARTIN"}, 5), "échec de l'appel au juge"),
            "- **Martin / MARTIN** (5 occ.) — échec de l'appel au juge\n");
}

}  // namespace
}  // namespace pseudonymisation::inventaire
