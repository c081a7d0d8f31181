/*
 * Checks the text primitives behind the gazetteer: the comparison-form normaliser, spelling
 * variants, the French phonetic key, word positions, the particle filter and the three string
 * measures. Most tests are tables of input and expected output walked in a loop, and each failure
 * prints the input that caused it. One test compares the optimised normaliser with the reference
 * copy on 100000 random texts. It checks both the overload that returns a string and the one that
 * writes into a reused string. The tests share no state, and each builds its own inputs.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gazetteer/forme.hpp"
#include "gazetteer/mots.hpp"
#include "gazetteer/particules.hpp"
#include "gazetteer/phonetique.hpp"
#include "gazetteer/similarite.hpp"
#include "reference_forme.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {
namespace {

using Paire = std::pair<std::string, std::string>;

TEST(NormaliserForme, FormesDeComparaison) {
  // The rows show an elision at the head of a word removed with its apostrophe (l’Été gives ete),
  // while an apostrophe after other letters is only deleted (l’l’arbre gives larbre, aujourd’hui
  // gives aujourdhui). They also show ç folded to s, œ kept as it is, and hyphens and symbols
  // turned into single spaces, with runs collapsed and both edges trimmed.
  const std::vector<Paire> cas = {
      {"Aujourd’hui, l’Été !", "aujourdhui ete"},
      {"jusqu’à demain", "a demain"},
      {"Garçon", "garson"},
      {"porte-monnaie", "porte monnaie"},
      {"n°12", "n 12"},
      {"c’est-à-dire", "est a dire"},
      {"L’ d’", ""},
      {"", ""},
      {"l’", ""},
      {"qu’", ""},
      {"l’l’arbre", "larbre"},
      {"FRANÇAIS", "fransais"},
      {"Œuvre", "œuvre"},
      {"  Jean   DUPONT\t", "jean dupont"},
      {"Qu'il", "il"},
      {"Ⅻ siècle", "ⅻ siecle"},  // numeral letters are numeric (Nl) and lower-cased
  };
  // Streaming the input after the check makes each failing row name itself.
  for (const auto& [texte, attendu] : cas) EXPECT_EQ(normaliser_forme(texte), attendu) << texte;
}

TEST(NormaliserForme, UnAccentIsoleCoupeLeMot) {
  // e followed by a combining acute accent: the accent is not a word character.
  EXPECT_EQ(normaliser_forme("cafe\u0301s"), "cafe s");
  // A mark with no letter before it leaves nothing, not even a space.
  EXPECT_EQ(normaliser_forme("\u0301"), "");
}

// Texts glued from pieces that hit the cedilla, the elisions, both
// apostrophes, marks, other scripts and stray bytes, in and between words.
TEST(NormaliserForme, MemesOctetsQueLaPremiereVersion) {
  // The pieces are chosen to straddle edge cases: both apostrophes, bare and doubled; elided
  // words; a lone combining mark; ligatures and letters whose case mapping changes; non-Latin
  // digits; non-breaking and thin spaces; an emoji; the empty piece; and stray bytes.
  constexpr std::string_view morceaux[] = {"ç",
                                           "Ç",
                                           "ça",
                                           "garçon",
                                           "l'",
                                           "L’",
                                           "qu'",
                                           "jusqu’",
                                           "d'",
                                           "c’",
                                           "'",
                                           "’",
                                           "''",
                                           "é",
                                           "É",
                                           "e",
                                           "\u0301",
                                           "œ",
                                           "ß",
                                           "İ",
                                           "Ⅻ",
                                           "٣",
                                           "a",
                                           "Jean",
                                           "DUPONT",
                                           "12",
                                           " ",
                                           "  ",
                                           "-",
                                           "\t",
                                           "\n",
                                           ".",
                                           ",",
                                           "\xC3",
                                           "\xA7",
                                           "\xE2\x80",
                                           "\x80",
                                           "\xFF",
                                           "",
                                           "ﬁ",
                                           "Ǆ",
                                           "Ꭰ",
                                           "ﬀ",
                                           "\u00A0",
                                           "\u2009",
                                           "x",
                                           "\xF0\x9F\x98\x80"};
  // A fixed seed makes every run draw the same 100000 texts, so any failure reproduces.
  std::mt19937 alea(20261216);
  // Zero draws are possible, so the empty text is among the cases.
  std::uniform_int_distribution<std::size_t> nombre(0, 12);
  std::uniform_int_distribution<std::size_t> morceau(0, std::size(morceaux) - 1);
  // Any character of the Latin blocks and of the combining marks after them.
  std::uniform_int_distribution<char32_t> latin(0x80, 0x36F);
  // The string starts non-empty, so the writing overload must replace what is already there. After
  // the first case it holds the previous result, so each later case tests reuse over leftover
  // content.
  std::string reutilisee = "reste d'un autre texte";
  for (int cas = 0; cas < 100000; ++cas) {
    std::string texte;
    for (std::size_t n = nombre(alea); n > 0; --n) {
      // Counting down, every position divisible by 3 takes a random Latin code point and the
      // others take a piece. For n = 7 this gives piece, latin (6), piece, piece, latin (3),
      // piece, piece.
      if (n % 3 == 0) {
        ajouter_utf8(texte, latin(alea));
      } else {
        texte += morceaux[morceau(alea)];
      }
    }
    // The reference result is computed once and is the oracle for both overloads.
    const std::string attendue = reference::normaliser_forme(texte);
    // ASSERT stops at the first divergence instead of reporting up to 100000 failures.
    ASSERT_EQ(normaliser_forme(texte), attendue) << texte;
    normaliser_forme(texte, reutilisee);
    ASSERT_EQ(reutilisee, attendue) << texte;
  }
}

TEST(VariantesDeForme, OrthographesNormalisees) {
  // An elided form yields the form without its article first and the glued form second. An inner
  // apostrophe yields one glued form, and a bare elision or empty input yields none.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cas = {
      {"l’école", {"ecole", "lecole"}},
      {"aujourd’hui", {"aujourdhui"}},
      {"l'Atelier", {"atelier", "latelier"}},
      {"Jean Dupont", {"jean dupont"}},
      {"d’", {}},
      {"", {}},
  };
  for (const auto& [forme, attendu] : cas) EXPECT_EQ(variantes_de_forme(forme), attendu) << forme;
}

TEST(ClePhonetique, ClesFrancaises) {
  // The rows pin these results: ain, ein and in give 1; an and en give 2; on and om give 3. Also
  // ch gives S, ph gives f, x gives ks, w gives v, a doubled consonant counts once, and some
  // endings fall (mer gives m, bonnet gives bon). Some short words come back unchanged (the, haie,
  // er, sept), digits and œ give an empty key, and the space in grand moulin is ignored.
  const std::vector<Paire> cas = {
      {"pain", "p1"},
      {"peine", "pen"},
      {"enfant", "2f2"},
      {"ombre", "3br"},
      {"vingt", "v1g"},
      {"banc", "b2k"},
      {"chapeau", "Sapo"},
      {"chateau", "Sato"},
      {"oiseau", "vaso"},
      {"guerre", "ger"},
      {"gymnase", "jimna"},
      {"cerise", "seri"},
      {"rougeur", "ruj"},
      {"boulanger", "bul2j"},
      {"bonnet", "bon"},
      {"taxi", "taksi"},
      {"whisky", "viski"},
      {"photo", "foto"},
      {"maire", "mer"},
      {"mere", "mer"},
      {"mer", "m"},
      {"saint", "s1"},
      {"sein", "s1"},
      {"haie", "haie"},
      {"the", "the"},
      {"123", ""},
      {"", ""},
      {"œ", ""},
      {"2e", "2e"},
      {"er", "er"},
      {"ch", "S"},
      {"sept", "sept"},
      {"grand moulin", "gr2dmul1"},
      {"grandmoulin", "gr2dmul1"},
      {"dupond", "dup3"},
      {"jean", "j2"},
      {"Paris", "Pari"},  // an upper-case letter matches no rule
  };
  for (const auto& [mot, attendu] : cas) EXPECT_EQ(cle_phonetique(mot), attendu) << mot;
}

TEST(MotsDuTexte, PositionsEnCaracteresEtEnOctets) {
  const std::string texte = "Le porte-clés l’a vu.";
  // Each word is given as first and past-the-end character index, then first and past-the-end byte
  // index. The hyphen in porte-clés and the apostrophe in l’a keep those words whole, unlike the
  // normaliser, while spaces and punctuation end a word.
  const std::vector<MotDuTexte> attendus = {
      {0, 2, 0, 2},
      {3, 13, 3, 14},    // «é» takes two bytes
      {14, 17, 15, 20},  // «’» takes three
      {18, 20, 21, 23},
  };
  EXPECT_EQ(mots_du_texte(texte), attendus);
  EXPECT_TRUE(mots_du_texte("").empty());
  // A text made only of spaces and punctuation holds no word.
  EXPECT_TRUE(mots_du_texte(" ,;. ").empty());
  EXPECT_EQ(mots_du_texte("fin"), (std::vector<MotDuTexte>{{0, 3, 0, 3}}));
}

TEST(Particules, FormesSansParticules) {
  const std::vector<std::pair<std::string, FormesSansParticules>> cas = {
      {"rue de la paix", {"ruedelapaix", "ruepaix"}},
      {"maison des arts et metiers", {"maisondesartsetmetiers", "maisonartsmetiers"}},
      {"de la", {"dela", ""}},
      {"dupont", {"dupont", "dupont"}},
  };
  for (const auto& [forme, attendu] : cas) {
    const FormesSansParticules obtenu = mots_sans_particules(forme);
    EXPECT_EQ(obtenu.forme_collee, attendu.forme_collee) << forme;
    EXPECT_EQ(obtenu.forme_sans_particules, attendu.forme_sans_particules) << forme;
  }
}

TEST(Particules, LesDouzeEtLesBords) {
  for (std::string_view p : PARTICULES) EXPECT_FALSE(n_est_pas_particule(p)) << p;
  EXPECT_TRUE(n_est_pas_particule("De"));  // exact comparison
  EXPECT_TRUE(n_est_pas_particule("dupont"));
  // In context, de at the head and du at the end count as name words; only la, in the middle, is
  // treated as a particle.
  const std::vector<std::string> mots = {"de", "la", "rochette", "du"};
  EXPECT_TRUE(n_est_pas_particule(mots, 0));
  EXPECT_FALSE(n_est_pas_particule(mots, 1));
  EXPECT_TRUE(n_est_pas_particule(mots, 2));
  EXPECT_TRUE(n_est_pas_particule(mots, 3));
}

TEST(JaroWinkler, ValeursDeReference) {
  EXPECT_NEAR(jaro_winkler("maison", "maisons"), 0.9714, 1e-4);
  // Three of four letters match: (0.75 + 0.75 + 1) / 3 = 0.8333. The one-letter prefix adds 0.1667
  // × 0.1, giving 0.85.
  EXPECT_DOUBLE_EQ(jaro_winkler("vent", "vant"), 0.85);
  // For length 3 the match window is 0, so only equal positions could match, and none do.
  EXPECT_EQ(jaro_winkler("abc", "bca"), 0.0);
  EXPECT_EQ(jaro_winkler("a", "a"), 1.0);
  EXPECT_EQ(jaro_winkler("a", "b"), 0.0);
  // Two empty strings score 0, not 1, so equality alone is not taken as a match.
  EXPECT_EQ(jaro_winkler("", ""), 0.0);
  EXPECT_EQ(jaro_winkler("", "a"), 0.0);
  // Window of 4: only the «n» of «dupont» finds its match; no bonus below 0.7.
  EXPECT_EQ(jaro_winkler("dupont", "jean dupont"), (1.0 + (1.0 / 11.0 + 1.0 / 6.0)) / 3.0);
  EXPECT_EQ(jaro_winkler("jeanne", "jean"), jaro_winkler("jean", "jeanne"));
  EXPECT_NEAR(jaro_winkler("martha", "marhta"), 0.9611, 1e-4);
  // Accented letters count as single code points, so the score equals the unaccented one rather
  // than a byte-based one.
  EXPECT_DOUBLE_EQ(jaro_winkler("vënt", "vänt"), jaro_winkler("vent", "vant"));
  // Three characters of prefix use the factor 0.30000000000000004.
  const double jaro = ((4.0 - 0.0) / 4.0 + (4.0 / 5.0 + 4.0 / 4.0)) / 3.0;
  EXPECT_EQ(jaro_winkler("abcd", "abcxd"), jaro + (1.0 - jaro) * (3 * 0.1));
}

TEST(DistanceLevenshtein, Distances) {
  EXPECT_EQ(distance_levenshtein("", "abc"), 3u);
  EXPECT_EQ(distance_levenshtein("abc", ""), 3u);
  // With no transposition step, a swap of neighbours costs two substitutions.
  EXPECT_EQ(distance_levenshtein("ab", "ba"), 2u);
  // The shared suffix leaves two insertions at the front.
  EXPECT_EQ(distance_levenshtein("dup3", "j2dup3"), 2u);
  EXPECT_EQ(distance_levenshtein("chien", "niche"), 4u);
  EXPECT_EQ(distance_levenshtein("été", "ete"), 2u);  // on characters, not bytes
}

TEST(DistanceAlignementOptimal, UnEchangeDeVoisinsCompteUn) {
  struct Cas {
    std::string_view a, b;
    std::uint64_t distance;
  };
  const Cas cas[] = {
      {"", "abc", 3},          {"abc", "", 3},          {"ab", "ba", 1},         {"dupont", "dupotn", 1},
      {"dupont", "dupond", 1}, {"martin", "mrtain", 2}, {"ca", "abc", 3},  // no edit inside a swapped block
      {"chien", "niche", 4},   {"éa", "aé", 1},         {"dupont", "dupont", 0},
  };
  // Each case is checked in both directions, because the measure must be symmetric.
  for (const Cas& c : cas) {
    EXPECT_EQ(distance_alignement_optimal(c.a, c.b), c.distance) << c.a << " / " << c.b;
    EXPECT_EQ(distance_alignement_optimal(c.b, c.a), c.distance) << c.b << " / " << c.a;
    // Allowing swaps can only lower the Levenshtein count, never raise it.
    EXPECT_LE(distance_alignement_optimal(c.a, c.b), distance_levenshtein(c.a, c.b));
  }
}

}  // namespace
}  // namespace pseudonymisation
