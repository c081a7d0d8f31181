// The targets once the scans are done, given by hand: which mentions are
// joined, which give way to an identifier, and what each becomes.
#include "remplacement/cibles.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outils/entrees.hpp"
#include "outils/remplacements.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {
namespace {

// Builds a mention over characters [debut, fin); giving any candidate codes also marks it
// ambiguous.
Mention mention(std::uint64_t debut, std::uint64_t fin, std::string code,
                std::vector<std::string> candidats = {}) {
  Mention m;
  m.debut = debut;
  m.fin = fin;
  m.code = std::move(code);
  m.codes_candidats = std::move(candidats);
  m.ambigu = !m.codes_candidats.empty();
  return m;
}

// Fixture: P1 and P2 share the fake family name Morel and contest "Dupont", O1 is an organisation,
// and P4 has no pseudonym.
class Cibles : public testing::Test {
 protected:
  Cibles() {
    table.graine = 5;
    table.entrees = {
        outils_test::personne("P1", {"Jean Dupont"}, PseudoPersonne{"Paul", "Morel"}),
        outils_test::personne("P2", {"Marc Dupont"}, PseudoPersonne{"Luc", "Morel"}),
        outils_test::personne("P3", {"Alice Martin"}, PseudoPersonne{"Claire", "Vasseur"}),
        outils_test::personne("O1", {"Banque Ravenel"}, PseudoOrganisation{"Cortese", "Finance"}),
        outils_test::personne("P4", {"Léa Roux"}),
    };
    table.entrees[3].categorie = Categorie::Organisation;
    // The codes are listed P2 before P1, yet results report "P1|P2".
    table.formes_contestees = {{"Dupont", {"P2", "P1"}}};
  }

  Resultat<TexteSubstitue> remplacer(const std::string& source, std::vector<Mention> mentions,
                                     std::vector<MotifTrouve> motifs = {},
                                     std::vector<Bornes> segments = {}) {
    // The default single segment spans the whole text counted in characters, not bytes.
    if (segments.empty()) segments = {{0, nombre_de_caracteres(source)}};
    const IndexPositions positions(source);
    const IndexScan index = construire_index_scan(table);
    auto r = remplacer_cibles({source, positions, segments, table, index}, std::move(mentions), motifs);
    if (r) {
      // Every successful replacement is also checked for consistency with the source.
      EXPECT_TRUE(outils_test::remplacements_coherents(source, *r));
    }
    return r;
  }

  std::string texte(const std::string& source, std::vector<Mention> mentions,
                    std::vector<Bornes> segments = {}) {
    auto r = remplacer(source, std::move(mentions), {}, std::move(segments));
    EXPECT_TRUE(r) << r.error().message();
    // On failure the test is already marked failed and "" is returned, so the callers' comparisons
    // fail too.
    return r ? r->texte : std::string();
  }

  TableCorrespondance table;
};

// Two pieces of the same entry joined by one space or hyphen inside one segment become one
// replacement spanning [0, 11). A line break or a segment boundary keeps them as two replacements,
// each given its own part.
TEST_F(Cibles, PiecesDUnNomRecolleesSurUneLigneDUnSegment) {
  // One space, one segment: one replacement of the whole name.
  auto r = remplacer("Jean Dupont vient.", {mention(0, 4, "P1"), mention(5, 11, "P1")});
  ASSERT_TRUE(r);
  ASSERT_EQ(r->remplacements.size(), 1U);
  EXPECT_EQ(r->texte, "Paul Morel vient.");
  EXPECT_EQ(r->remplacements[0].debut_source, 0U);
  EXPECT_EQ(r->remplacements[0].fin_source, 11U);
  EXPECT_EQ(texte("Jean-Dupont", {mention(0, 4, "P1"), mention(5, 11, "P1")}), "Paul Morel");
  // A line break, two segments, or two names of two words each: apart.
  EXPECT_EQ(texte("Jean\nDupont", {mention(0, 4, "P1"), mention(5, 11, "P1")}), "Paul\nMorel");
  EXPECT_EQ(texte("Jean Dupont", {mention(0, 4, "P1"), mention(5, 11, "P1")}, {{0, 5}, {5, 11}}),
            "Paul Morel");
  // Two whole-name mentions separated by a space stay two replacements.
  auto deux = remplacer("Jean Dupont Jean Dupont", {mention(0, 11, "P1"), mention(12, 23, "P1")});
  ASSERT_TRUE(deux);
  EXPECT_EQ(deux->remplacements.size(), 2U);
  auto separes = remplacer("Jean Dupont", {mention(0, 4, "P1"), mention(5, 11, "P1")}, {}, {{0, 5}, {5, 11}});
  ASSERT_TRUE(separes);
  EXPECT_EQ(separes->remplacements.size(), 2U);
  // Two entries are never joined.
  EXPECT_EQ(texte("Alice Dupont", {mention(0, 5, "P3"), mention(6, 12, "P1")}), "Claire Morel");
}

// The phone number [7, 21) overlaps the mention [0, 9), so only the number is replaced, with code
// "tel" and a pattern origin, and "Dupont" stays in the text.
TEST_F(Cibles, UnIdentifiantLEmporteSurLaMentionQuIlChevauche) {
  const std::string source = "Dupont 06 12 34 56 78";
  // A sure mention gives way without making the number doubtful.
  auto sure = remplacer(source, {mention(0, 9, "P1")}, {{7, 21, TypeMotif::Telephone}});
  ASSERT_TRUE(sure);
  ASSERT_EQ(sure->remplacements.size(), 1U);
  EXPECT_EQ(sure->remplacements[0].code, "tel");
  EXPECT_TRUE(std::holds_alternative<origine::Motif>(sure->remplacements[0].origine));
  EXPECT_FALSE(sure->remplacements[0].ambigu);
  EXPECT_TRUE(sure->texte.starts_with("Dupont 0")) << sure->texte;
  // An uncertain one makes it so.
  auto douteuse = remplacer(source, {mention(0, 9, "P1", {"P1", "P2"})}, {{7, 21, TypeMotif::Telephone}});
  ASSERT_TRUE(douteuse);
  EXPECT_TRUE(douteuse->remplacements[0].ambigu);
  EXPECT_EQ(douteuse->nb_ambigus, 1U);
  EXPECT_EQ(douteuse->nb_non_resolus, 0U);
}

// A prefix match on "Banqu" gives only the first word of the organisation's fake name. A capital
// "D’" is not treated as an article, and before a domain the fake name is lower-cased and joined,
// "Banque-Ravenel" giving "cortesefinance".
TEST_F(Cibles, SubstitutDesMentionsResolues) {
  Mention prefixe = mention(0, 6, "O1");
  prefixe.methode = MethodeAppariement::Approchee;
  prefixe.regle = Approche::Prefixe;
  struct Cas {
    std::string source;
    Mention mention;
    std::string attendu;
  };
  const Cas cas[] = {
      {"Dupont", mention(0, 6, "P1"), "Morel"},
      {"Jean", mention(0, 4, "P1"), "Paul"},
      {"d’Alice", mention(0, 7, "P3"), "d’Claire"},
      {"D’Alice", mention(0, 7, "P3"), "Claire"},
      {"Banque Ravenel", mention(0, 14, "O1"), "Cortese Finance"},
      {"Banqu", prefixe, "Cortese"},
      // Before a top-level domain: the host-name form.
      {"www.dupont.fr", mention(4, 10, "P1"), "www.morel.fr"},
      {"Banque-Ravenel.fr", mention(0, 14, "O1"), "cortesefinance.fr"},
  };
  for (const Cas& c : cas) EXPECT_EQ(texte(c.source, {c.mention}), c.attendu) << c.source;
  auto r = remplacer("Banqu", {prefixe});
  ASSERT_TRUE(r);
  // The replacement records the approach rule that matched.
  EXPECT_EQ(r->remplacements[0].origine, OrigineRemplacement(origine::Approchee{Approche::Prefixe}));
}

TEST_F(Cibles, MentionsNonResoluesDuPoolOuDuNomDeFamilleCommun) {
  // In codes mode, unresolved mentions get one INCONNU label per normalised text: "Alice" and
  // "ALICE" share label 1, "Jean" gets 2 and "Alice Martin" 3. Candidate codes are reported sorted
  // and joined with "|".
  table.mode = ModeTable::Codes;
  // Candidates without a shared family name: one INCONNU label per normalised text.
  auto r = remplacer("Alice, Jean et ALICE ; Alice Martin",
                     {mention(0, 5, "P3", {"P3", "P1"}), mention(7, 11, "P1", {"P3", "P1"}),
                      mention(15, 20, "P1", {"P1", "P3"}), mention(23, 35, "P3", {"P3", "P1"})});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->texte, "[INCONNU_1], [INCONNU_2] et [INCONNU_1] ; [INCONNU_3]");
  EXPECT_EQ(r->remplacements[0].code, "P1|P3");
  EXPECT_TRUE(r->remplacements[0].non_resolu);
  EXPECT_TRUE(r->remplacements[0].ambigu);
  EXPECT_EQ(r->nb_non_resolus, 4U);
  EXPECT_EQ(r->nb_ambigus, 4U);

  // A contested form of one family: its shared fake family name, resolved.
  table.mode = ModeTable::Realistes;
  for (const std::string code : {"??0", "??+0"}) {
    auto famille = remplacer("Dupont", {mention(0, 6, code)});
    ASSERT_TRUE(famille) << code;
    EXPECT_EQ(famille->texte, "Morel");
    EXPECT_EQ(famille->remplacements[0].code, "P1|P2");
    EXPECT_FALSE(famille->remplacements[0].non_resolu);
  }
  // A lone word drawn from the pool gives its family part.
  auto seul = remplacer("Durand", {mention(0, 6, "P4", {"P3", "P4"})});
  ASSERT_TRUE(seul);
  EXPECT_EQ(seul->remplacements[0].substitut.find(' '), std::string::npos) << seul->texte;
  EXPECT_NE(seul->texte, "Durand");
}

TEST_F(Cibles, RefusAvecLeurTexte) {
  Mention sans_regle = mention(0, 4, "P1");
  sans_regle.methode = MethodeAppariement::Approchee;
  Mention regle_en_trop = mention(0, 4, "P1");
  regle_en_trop.regle = Approche::SousForme;
  struct Cas {
    std::vector<Mention> mentions;
    VarianteErreur variante;
    std::string texte;
  };
  const Cas cas[] = {
      {{mention(0, 4, "P9")},
       VarianteErreur::DonneeInvalide,
       "mention appariée à un code absent de la table : P9"},
      {{mention(0, 4, "P4")}, VarianteErreur::PseudonymeManquant, "P4"},
      {{mention(0, 4, "??7")},
       VarianteErreur::DonneeInvalide,
       "mention non résolue sans codes candidats (caractères [0..4))"},
      {{mention(0, 4, "P1", {"??x", "??99999999999999999999"})},
       VarianteErreur::DonneeInvalide,
       "mention non résolue sans codes candidats (caractères [0..4))"},
      {{sans_regle},
       VarianteErreur::DonneeInvalide,
       "appariement incohérent pour P1 : méthode Approchee avec règle None"},
      {{regle_en_trop},
       VarianteErreur::DonneeInvalide,
       "appariement incohérent pour P1 : méthode Exacte avec règle Some(SousForme)"},
      {{mention(0, 6, "P1"), mention(5, 11, "P3")},
       VarianteErreur::DonneeInvalide,
       "cibles de remplacement chevauchantes : la cible [5, 11) commence avant la fin de la précédente (6) — "
       "entrée invalide"},
  };
  for (const Cas& c : cas) {
    auto r = remplacer("Jean Dupont", c.mentions);
    ASSERT_FALSE(r) << c.texte;
    EXPECT_EQ(r.error().variante(), c.variante);
    EXPECT_EQ(r.error().texte(), c.texte);
  }
}

}  // namespace
}  // namespace pseudonymisation
