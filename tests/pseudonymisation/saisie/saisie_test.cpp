/*
 * Tests lire_saisie, which reads a hand-written list of entries. The list may mix Markdown table
 * rows with lines separated by semicolons, commas or pipes. Each accepted line gives a code, a
 * category, forms split on "/" (with a trailing "?" marking a form as doubtful), and an optional
 * gender and sector. Non-conforming lines are skipped as long as at least one entry is read. A
 * rule broken inside an entry refuses the whole input, with an exact French sentence returned as
 * the error.
 */
#include "saisie/saisie.hpp"

#include <gtest/gtest.h>

namespace pseudonymisation {
namespace {

// Returns an empty string on unexpected success, so the comparison with the expected sentence also
// fails.
std::string refus(std::string_view texte) {
  auto r = lire_saisie(texte);
  EXPECT_FALSE(r.has_value()) << texte;
  return r ? std::string() : r.error();
}

TEST(LireSaisie, ListeDExempleAvecTableauMarkdown) {
  // Mixes CRLF and LF endings, a heading, a Markdown header and separator, and three separator
  // styles. The final "P3;personne" has no forms, so it is skipped rather than refused.
  const auto r = lire_saisie(
      "# Liste\r\n"
      "| code | catégorie | formes | genre | secteur |\n"
      "|---|:---:|---|---|---|\n"
      "| P1 | Personne | Claire Martin / Mme Martin? | F | |\n"
      "O1;org;Boulangerie du Port / BDP;;alimentation\n"
      "P2, p, Paul Durand, m\n"
      "P3;personne");
  ASSERT_TRUE(r) << r.error();
  // "Mme Martin?" is stored without its mark among the forms and is also listed as doubtful. An
  // empty sector becomes nullopt.
  const std::vector<LigneSaisie> attendu = {
      {"P1",
       {"Claire Martin", "Mme Martin"},
       {"Mme Martin"},
       std::nullopt,
       Categorie::Personne,
       Genre::Feminin},
      {"O1", {"Boulangerie du Port", "BDP"}, {}, "alimentation", Categorie::Organisation, Genre::Inconnu},
      {"P2", {"Paul Durand"}, {}, std::nullopt, Categorie::Personne, Genre::Masculin},
  };
  EXPECT_EQ(*r, attendu);
}

TEST(LireSaisie, CasAcceptes) {
  struct Cas {
    const char* texte;
    LigneSaisie ligne;
  };
  const Cas cas[] = {
      {"P1;personne;AB", {"P1", {"AB"}, {}, std::nullopt, Categorie::Personne, Genre::Inconnu}},
      {"P1;personne;Durand / Durand",
       {"P1", {"Durand", "Durand"}, {}, std::nullopt, Categorie::Personne, Genre::Inconnu}},
      {"P1;personne;Durand / Dupont??",
       {"P1", {"Durand", "Dupont?"}, {"Dupont?"}, std::nullopt, Categorie::Personne, Genre::Inconnu}},
      {"P1;personne; / Durand /", {"P1", {"Durand"}, {}, std::nullopt, Categorie::Personne, Genre::Inconnu}},
      {"P1 | personne | Durand;Dupont",
       {"P1", {"Durand;Dupont"}, {}, std::nullopt, Categorie::Personne, Genre::Inconnu}},
      {"P1;Personne;Durand;Féminin",
       {"P1", {"Durand"}, {}, std::nullopt, Categorie::Personne, Genre::Feminin}},
      {"P1;personne;Durand;;  ", {"P1", {"Durand"}, {}, std::nullopt, Categorie::Personne, Genre::Inconnu}},
      {"P1;personne;Durand;m;santé;x", {"P1", {"Durand"}, {}, "santé", Categorie::Personne, Genre::Masculin}},
      {"P1;ORG;Dupont, Fils et Cie;?",
       {"P1", {"Dupont, Fils et Cie"}, {}, std::nullopt, Categorie::Organisation, Genre::Inconnu}},
      {"| **P1** | p | Durand |", {"P1", {"Durand"}, {}, std::nullopt, Categorie::Personne, Genre::Inconnu}},
      {"code;personne;Durand\nP1;p;Durand\n",
       {"P1", {"Durand"}, {}, std::nullopt, Categorie::Personne, Genre::Inconnu}},
      // Saved by an editor that opens the file with a byte-order mark.
      {"\xEF\xBB\xBFP1;personne;Durand",
       {"P1", {"Durand"}, {}, std::nullopt, Categorie::Personne, Genre::Inconnu}},
  };
  for (const auto& c : cas) {
    const auto r = lire_saisie(c.texte);
    ASSERT_TRUE(r) << c.texte << " : " << r.error();
    ASSERT_EQ(r->size(), 1u) << c.texte;
    EXPECT_EQ(r->front(), c.ligne) << c.texte;
  }
}

TEST(LireSaisie, RefusAvecLaPhraseExacte) {
  struct Cas {
    const char* texte;
    const char* phrase;
  };
  // The first input holds only a header and its separator, so no line counts as non-conforming.
  // The second has three non-conforming lines: a missing code, no forms, and a lone pipe.
  const Cas cas[] = {
      {"# rien\n|code|catégorie|formes|\n|---|---|---|\n",
       "aucune entrée reconnue dans la table (0 ligne(s) non conforme(s)) — format attendu : code ; "
       "catégorie ; "
       "formes séparées par /"},
      {";personne;Durand\nP3;personne\n|",
       "aucune entrée reconnue dans la table (3 ligne(s) non conforme(s)) — format attendu : code ; "
       "catégorie ; "
       "formes séparées par /"},
      {"P1;personne;A",
       "forme trop courte (1 caractère) pour le code \"P1\" — une forme d'un seul caractère ne peut pas être "
       "appariée sans bruit ; la retirer ou l'allonger"},
      {"P1;personne;Durand?",
       "toutes les formes du code \"P1\" sont marquées douteuses (« ? ») — il en faut au moins une certaine"},
      {"P1;personne;Durand / Durand?",
       "la graphie \"Durand\" du code \"P1\" est déclarée à la fois certaine et douteuse (« ? ») — choisir "
       "l'un "
       "des deux"},
      {"P1;personne;Durand? / Durand",
       "la graphie \"Durand\" du code \"P1\" est déclarée à la fois certaine et douteuse (« ? ») — choisir "
       "l'un "
       "des deux"},
      {"P1;personne;Durand? / Durand?",
       "la graphie \"Durand\" du code \"P1\" est déclarée à la fois certaine et douteuse (« ? ») — choisir "
       "l'un "
       "des deux"},
      {"P1;personne;Durand / ?",
       "forme vide (« ? » sans graphie) pour le code \"P1\" — retirer la part ou écrire la graphie devant la "
       "marque"},
      {"P1;personne; / ", "aucune forme pour le code \"P1\""},
      {"P1;;Durand",
       "catégorie inconnue \"\" pour le code \"P1\" — attendu « personne » ou « organisation »"},
      {"P1;XYZ;Durand",
       "catégorie inconnue \"xyz\" pour le code \"P1\" — attendu « personne » ou « organisation »"},
      {"P1;personne;Durand;H", "genre inconnu \"h\" pour le code \"P1\" — attendu « f », « m » ou vide"},
      {"P\"1;personne;Durand;x",
       "genre inconnu \"x\" pour le code \"P\\\"1\" — attendu « f », « m » ou vide"},
      {"P1;personne;Durand\nP2;personne;B",
       "forme trop courte (1 caractère) pour le code \"P2\" — une forme "
       "d'un seul caractère ne peut pas être appariée sans bruit ; la "
       "retirer ou l'allonger"},
  };
  for (const auto& c : cas) EXPECT_EQ(refus(c.texte), c.phrase) << c.texte;
}

}  // namespace
}  // namespace pseudonymisation
