/*
 * Checks that chercher_forme walks its stages in order (exact, normalised, phonetic, then
 * approximate rules) and reports the chosen code, the stage, the rule, the ambiguity and the
 * candidate codes. Most cases share one six-entity table that exemple builds once. The other tests
 * build small tables to cover doubtful forms, shared forms, excluded codes and disabled rules. The
 * last tests call the helpers the search relies on: appariement_des_entrees,
 * appariement_phonetique, est_grammatical and similarite_mot.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gazetteer/appariement.hpp"
#include "gazetteer/approche.hpp"
#include "gazetteer/recherche.hpp"
#include "outils/entrees_gazetteer.hpp"

namespace pseudonymisation {
namespace {

using outils_test::entite;

// Built on the first call and then shared by every test that uses it: five persons and one
// organisation, default settings and an empty third argument, which is the list of excluded codes
// in CodesExclusDesVoiesLaches.
const Gazetteer& exemple() {
  static const Gazetteer g = construire_gazetteer(
      {entite("P1", "Jean Dupont"), entite("P2", "Marie-Claire Lefèvre"),
       entite("P3", "Louis de Montferrand"), entite("O1", "Banque Ravenel du Nord", Categorie::Organisation),
       entite("P4", "Jean-Marc Dupont de la Tour"), entite("P5", "Anne Sophie Martin")},
      ReglagesAppariement{}, {});
  return g;
}

using M = MethodeAppariement;
using A = Approche;

// One expected result. regle stays empty for the exact, normalised and phonetic stages. candidats
// stays empty when only one entity matched.
struct CasDeRecherche {
  std::string texte;
  std::string code;
  M methode;
  std::optional<A> regle;
  bool ambigu;
  std::vector<std::string> candidats;
};

TEST(ChercherForme, TableDExemple) {
  // Each row reaches the stage it names only because the earlier ones fail. "Jean Marc" and
  // "Lefèvre" are expected to be ambiguous with no candidates, because they match a single entity
  // by prefix or by sub-form. "Dupont" matches P1 and P4 and keeps P1.
  const std::vector<CasDeRecherche> cas = {
      {" Jean Dupont ", "P1", M::Exacte, std::nullopt, false, {}},
      {"JEAN DUPONT", "P1", M::Normalisee, std::nullopt, false, {}},
      {"Jean Dupond", "P1", M::Phonetique, std::nullopt, false, {}},
      {"Ravenel du Nord Banque", "O1", M::Phonetique, std::nullopt, false, {}},
      {"Marie-Claire Lefebvre", "P2", M::Approchee, A::DistanceCourte, false, {}},
      {"Louis Montferrand", "P3", M::Approchee, A::DistanceCourte, false, {}},
      {"Ravenel du Nord", "O1", M::Approchee, A::DistanceMoyenne, false, {}},
      {"Jean Marc", "P4", M::Approchee, A::Prefixe, true, {}},
      {"Martin, Anne-Sophia", "P5", M::Approchee, A::Couverture, false, {}},
      {"Lefèvre", "P2", M::Approchee, A::SousForme, true, {}},
      {"Dupont", "P1", M::Approchee, A::DistanceCourte, true, {"P1", "P4"}},
  };
  for (const CasDeRecherche& c : cas) {
    // Labels any failure with the text being searched, since every row runs in the same test.
    SCOPED_TRACE(c.texte);
    const std::optional<Appariement> a = chercher_forme(exemple(), c.texte);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->code, c.code);
    EXPECT_EQ(a->methode, c.methode);
    EXPECT_EQ(a->regle, c.regle);
    EXPECT_EQ(a->ambigu, c.ambigu);
    EXPECT_EQ(a->codes_candidats, c.candidats);
    EXPECT_FALSE(a->douteuse);
    // Only these two stages promise a full score; the Scores test checks the scores of the looser
    // stages.
    if (c.methode == M::Exacte || c.methode == M::Normalisee) {
      EXPECT_EQ(a->score, 1.0);
    }
  }
}

TEST(ChercherForme, Scores) {
  EXPECT_EQ(chercher_forme(exemple(), "Ravenel du Nord Banque")->score, 1.0);
  const double moyenne = chercher_forme(exemple(), "Ravenel du Nord")->score;
  // The medium-distance row from the table: its score must stay inside this narrow band.
  EXPECT_GE(moyenne, 0.78);
  EXPECT_LT(moyenne, 0.8);
  EXPECT_LT(chercher_forme(exemple(), "Lefèvre")->score, 0.7);
  EXPECT_EQ(chercher_forme(exemple(), "Dupont Jean")->score, 1.0);  // word order does not count
}

TEST(ChercherForme, SansReponse) {
  // Covers an extra word, a close but different first name, grammatical words, a text below the
  // minimum length, empty, blank and punctuation-only texts, and an unknown name.
  for (const char* texte : {"Jean Dupont Martin", "Jeanne Dupont", "ici", "Du", "", "  ", "« — »",
                            "toutes les autres", "pour tout", "Zacharie Vuillemin"}) {
    EXPECT_FALSE(chercher_forme(exemple(), texte).has_value()) << texte;
  }
}

TEST(ChercherForme, FormeDouteuse) {
  // The third list of each entry holds that entity's doubtful forms. "Durand" is doubtful for P2
  // but not for P3.
  const Gazetteer g = construire_gazetteer(
      {EntreeGazetteer{"P1", {"Jean Dupont", "J. Dupont"}, {"J. Dupont"}, Categorie::Personne},
       EntreeGazetteer{"P2", {"Marc Durand", "Durand"}, {"Durand"}, Categorie::Personne},
       EntreeGazetteer{"P3", {"Paul Durand", "Durand"}, {}, Categorie::Personne}},
      ReglagesAppariement{}, {});
  const auto exacte = chercher_forme(g, "J. Dupont");
  ASSERT_TRUE(exacte);
  EXPECT_EQ(exacte->methode, M::Exacte);
  // A form that is doubtful for its only matching entity makes the result both doubtful and
  // ambiguous.
  EXPECT_TRUE(exacte->ambigu && exacte->douteuse);
  const auto normalisee = chercher_forme(g, "j dupont");
  ASSERT_TRUE(normalisee);
  EXPECT_EQ(normalisee->methode, M::Normalisee);
  EXPECT_TRUE(normalisee->ambigu && normalisee->douteuse);
  // Doubtful for P2, certain for P3: ambiguous by its two codes, not doubtful.
  const auto partagee = chercher_forme(g, "Durand");
  ASSERT_TRUE(partagee);
  // P2 is kept because it comes first in the table.
  EXPECT_EQ(partagee->code, "P2");
  EXPECT_EQ(partagee->codes_candidats, (std::vector<std::string>{"P2", "P3"}));
  EXPECT_TRUE(partagee->ambigu);
  EXPECT_FALSE(partagee->douteuse);
}

TEST(ChercherForme, MemeFormePourDeuxEntites) {
  // Two entities with the same form: the code comes from the first in table order, and the
  // candidates are sorted.
  const Gazetteer g = construire_gazetteer({entite("P7", "Claire Morel"), entite("P2", "Claire Morel")},
                                           ReglagesAppariement{}, {});
  const auto a = chercher_forme(g, "Claire Morel");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->code, "P7");
  EXPECT_EQ(a->codes_candidats, (std::vector<std::string>{"P2", "P7"}));
  EXPECT_TRUE(a->ambigu);
}

TEST(ChercherForme, CodesExclusDesVoiesLaches) {
  // P1 is excluded, so it can still be found exactly or after normalisation, but not by the
  // phonetic or approximate stages.
  const Gazetteer g = construire_gazetteer({entite("P1", "Jean Dupont")}, ReglagesAppariement{}, {"P1"});
  EXPECT_EQ(chercher_forme(g, "Jean Dupont")->methode, M::Exacte);
  EXPECT_EQ(chercher_forme(g, "jean-dupont")->methode, M::Normalisee);
  EXPECT_FALSE(chercher_forme(g, "Jean Dupond"));
  EXPECT_FALSE(chercher_forme(g, "Dupont"));
}

TEST(ChercherForme, ReglesDesactivees) {
  ReglagesAppariement reglages;
  reglages.prefixe = false;
  reglages.sous_forme = false;
  reglages.garde_grammaticale = false;
  reglages.filtre_mots_courants = true;
  // "projet" belongs to a form of the table, so "reunion client" is expected to be rejected by the
  // common-words filter rather than by a rule.
  const Gazetteer g =
      construire_gazetteer({entite("P4", "Jean-Marc Dupont de la Tour"), entite("P2", "Marie-Claire Lefèvre"),
                            entite("P8", "Projet Alpha")},
                           reglages, {});
  EXPECT_FALSE(chercher_forme(g, "Jean Marc"));
  EXPECT_FALSE(chercher_forme(g, "Lefèvre"));
  // «projet» is a word of the table's forms, so it is no longer a common word.
  EXPECT_FALSE(g.mots_courants.contains("projet"));
  EXPECT_FALSE(chercher_forme(g, "reunion client"));
}

TEST(AppariementDesEntrees, PremiereEntiteEtCodesDistincts) {
  const Gazetteer g = construire_gazetteer({entite("P2", "A"), entite("P1", "B"), entite("P2", "C")},
                                           ReglagesAppariement{}, {});
  // The code comes from the first index given. Two indices with the same code, as in {0, 2}, count
  // as one entity, so there are no candidates.
  const Appariement seul = appariement_des_entrees(g, IndicesEntites{2}, M::Normalisee);
  EXPECT_EQ(seul.code, "P2");
  EXPECT_TRUE(seul.codes_candidats.empty());
  EXPECT_FALSE(seul.ambigu);
  EXPECT_EQ(seul.methode, M::Normalisee);
  const Appariement meme_code = appariement_des_entrees(g, IndicesEntites{0, 2}, M::Exacte);
  EXPECT_TRUE(meme_code.codes_candidats.empty());
  EXPECT_FALSE(meme_code.ambigu);
  const Appariement deux = appariement_des_entrees(g, IndicesEntites{0, 1}, M::Exacte);
  EXPECT_EQ(deux.code, "P2");
  EXPECT_EQ(deux.codes_candidats, (std::vector<std::string>{"P1", "P2"}));
  EXPECT_TRUE(deux.ambigu);

  EXPECT_FALSE(appariement_phonetique(g, {}));
  // The highest score wins. Of the two entries at 0.9, entity 0 is kept.
  const auto phonetique = appariement_phonetique(g, {{1, 0.8}, {0, 0.9}, {2, 0.9}});
  ASSERT_TRUE(phonetique);
  EXPECT_EQ(phonetique->code, "P2");  // index 0 wins the tie with index 2
  EXPECT_EQ(phonetique->score, 0.9);
  EXPECT_EQ(phonetique->methode, M::Phonetique);
  EXPECT_TRUE(phonetique->ambigu);
}

TEST(EstGrammatical, MotsPleinsTousGrammaticaux) {
  const std::set<std::string, std::less<>> grammaticaux = {"pour", "tout", "ici"};
  using L = std::vector<std::string>;
  // True only if at least one non-particle word is present and every such word is in the set. A
  // list of particles alone, an empty set or an empty list gives false.
  EXPECT_TRUE(est_grammatical(grammaticaux, L{"pour", "tout"}));
  EXPECT_TRUE(est_grammatical(grammaticaux, L{"de", "ici"}));
  EXPECT_FALSE(est_grammatical(grammaticaux, L{"de", "la"}));  // particles only
  EXPECT_FALSE(est_grammatical(grammaticaux, L{"pour", "dupont"}));
  EXPECT_FALSE(est_grammatical({}, L{"pour"}));
  EXPECT_FALSE(est_grammatical(grammaticaux, L{}));
}

TEST(SimilariteMot, CleEgaleOuVoisine) {
  const std::vector<std::pair<std::string, std::string>> paires = {{"sophie", "sofi"}, {"martin", "mart1"}};
  // Each pair is a word and its phonetic key; the 0.8 threshold applies to the word similarity.
  EXPECT_TRUE(similarite_mot(paires, 0.8, "sofie"));   // same key
  EXPECT_TRUE(similarite_mot(paires, 0.8, "sophia"));  // key one edit away, similar word
  EXPECT_FALSE(similarite_mot(paires, 0.8, "jeanne"));
  EXPECT_FALSE(similarite_mot({}, 0.8, "sophie"));
}

}  // namespace
}  // namespace pseudonymisation
