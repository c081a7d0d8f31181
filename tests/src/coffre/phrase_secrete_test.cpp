// The restitution key held for the session: kept as given, wiped in place
// when replaced or dropped, and never left behind by a move; the strings
// that carried it are wiped too.
#include "coffre/phrase_secrete.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace pseudonymisation::coffre {
namespace {

bool zeros(const char* debut, std::size_t taille) {
  return std::all_of(debut, debut + taille, [](char c) { return c == '\0'; });
}

TEST(PhraseSecrete, UnePhraseRemplaceeOuEffaceeEstMiseAZeroSurPlace) {
  PhraseSecrete phrase;
  EXPECT_FALSE(phrase.presente());
  EXPECT_EQ(phrase.texte(), "");

  const std::string longue = "cheval agrafe 1987";
  ASSERT_TRUE(phrase.poser(longue));
  EXPECT_TRUE(phrase.presente());
  EXPECT_EQ(phrase.texte(), longue);

  // A shorter phrase takes the same locked bytes: nothing of the first one
  // may stay after its end.
  const char* region = phrase.texte().data();
  ASSERT_TRUE(phrase.poser("ab"));
  EXPECT_EQ(phrase.texte().data(), region);
  EXPECT_EQ(phrase.texte(), "ab");
  EXPECT_TRUE(zeros(region + 2, longue.size() - 2));

  phrase.effacer();
  EXPECT_FALSE(phrase.presente());
  EXPECT_EQ(phrase.texte(), "");
  EXPECT_TRUE(zeros(region, longue.size()));

  // An empty phrase is one phrase, not none: whether it is usable is the
  // commands' concern.
  ASSERT_TRUE(phrase.poser(""));
  EXPECT_TRUE(phrase.presente());

  // Longer than the bytes held: moved to a larger region.
  const std::string tres_longue(1000, 'k');
  ASSERT_TRUE(phrase.poser(tres_longue));
  EXPECT_EQ(phrase.texte(), tres_longue);
}

TEST(PhraseSecrete, UnDeplacementNeLaisseRienDerriereLui) {
  PhraseSecrete source;
  ASSERT_TRUE(source.poser("clé"));
  PhraseSecrete cible(std::move(source));
  EXPECT_EQ(cible.texte(), "clé");
  EXPECT_FALSE(source.presente());  // NOLINT(bugprone-use-after-move): what a move leaves is the point
  EXPECT_EQ(source.texte(), "");

  PhraseSecrete autre;
  ASSERT_TRUE(autre.poser("autre clé"));
  cible = std::move(autre);
  EXPECT_EQ(cible.texte(), "autre clé");
  EXPECT_FALSE(autre.presente());  // NOLINT(bugprone-use-after-move)
}

TEST(PhraseSecrete, LeTexteQuiPortaitLaCleEstMisAZero) {
  for (const std::size_t taille :
       {std::size_t{5}, std::size_t{200}}) {  // inside the string, then on the heap
    std::string texte(taille, 'x');
    const char* octets = texte.data();
    { const EffaceEnSortant efface(texte); }
    EXPECT_TRUE(texte.empty());
    EXPECT_TRUE(zeros(octets, taille)) << taille;
  }
  // A short text moved away leaves its bytes inside the string it left.
  std::string court = "clé";
  const std::string ailleurs = std::move(court);
  const char* reste = court.data();  // NOLINT(bugprone-use-after-move)
  effacer_texte(court);
  EXPECT_TRUE(zeros(reste, ailleurs.size()));
}

}  // namespace
}  // namespace pseudonymisation::coffre
