#include "ingestion/langue.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pseudonymisation {
namespace {

std::string mots_repetes(std::string_view mot, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.append(mot).append(" ");
  return s;
}

// Pads `texte` with letters of no list until it holds `lettres` counted letters
// (`deja` being those it holds).
std::string avec_lettres(std::string texte, int deja, int lettres) {
  for (int i = deja; i < lettres; ++i) texte += (i % 10 == 9) ? "q " : "q";
  return texte;
}

using Verdict = std::optional<std::string_view>;

TEST(DetecterLangue, SeuilDeLettres) {
  EXPECT_EQ(detecter_langue(""), std::nullopt);
  const std::string anglais = mots_repetes("the", 10);  // 30 letters
  EXPECT_EQ(detecter_langue(avec_lettres(anglais, 30, 119) + " 0123456789 !?,;. -- 42"), std::nullopt);
  EXPECT_EQ(detecter_langue(avec_lettres(anglais, 30, 120)), Verdict("anglais"));
  // Letters beyond ASCII count from U+00AA on.
  EXPECT_EQ(detecter_langue(avec_lettres(anglais + "ééééé ", 35, 120)), Verdict("anglais"));
  EXPECT_EQ(detecter_langue(avec_lettres(anglais + "×××××÷÷÷÷÷ ", 30, 119)), std::nullopt);
}

TEST(DetecterLangue, MeneurEtDauphin) {
  struct Cas {
    std::string texte;
    Verdict attendu;
  };
  const auto texte = [](std::string mots) { return avec_lettres(std::move(mots), 0, 120); };
  const Cas cas[] = {
      {texte(mots_repetes("the", 8) + mots_repetes("les", 4)), Verdict("anglais")},
      {texte(mots_repetes("and", 8) + mots_repetes("ces", 4) + "cet "), std::nullopt},  // 8 against 5
      {texte(mots_repetes("of", 7)), std::nullopt},                                     // 7 hits alone
      {texte(mots_repetes("of", 8)), Verdict("anglais")},
      {texte(mots_repetes("les", 20) + mots_repetes("the", 19) + mots_repetes("und", 19)), std::nullopt},
      {texte(mots_repetes("les", 9) + mots_repetes("the", 9)), std::nullopt},  // tie at the head
      {texte(mots_repetes("the", 9) + mots_repetes("und", 9)), std::nullopt},
      {texte(mots_repetes("und", 9) + mots_repetes("von", 1)), Verdict("allemand")},
      {texte(mots_repetes("il", 8) + mots_repetes("gli", 4)), Verdict("italien")},
      {texte(mots_repetes("el", 16) + mots_repetes("the", 8)), Verdict("espagnol")},
  };
  for (const Cas& c : cas) EXPECT_EQ(detecter_langue(c.texte), c.attendu) << c.texte;
}

TEST(DetecterLangue, RepliDesMots) {
  // ü and ù fold to u; á does not fold, so más is no Spanish word here.
  EXPECT_EQ(detecter_langue(avec_lettres(mots_repetes("für", 8), 24, 200)), Verdict("allemand"));
  EXPECT_EQ(detecter_langue(avec_lettres(mots_repetes("più", 8), 24, 200)), Verdict("italien"));
  EXPECT_EQ(detecter_langue(avec_lettres(mots_repetes("más", 8), 24, 200)), std::nullopt);
  EXPECT_EQ(detecter_langue(avec_lettres(mots_repetes("mas", 8), 24, 200)), Verdict("espagnol"));
  // A word with an apostrophe is one token: qu'il is quil, l’il is lil, never il.
  EXPECT_EQ(detecter_langue(avec_lettres(mots_repetes("qu'il", 8) + mots_repetes("l’il", 8), 72, 200)),
            std::nullopt);
  // Hyphens and digits end a token; capitals count.
  EXPECT_EQ(detecter_langue(avec_lettres("The-THE-the tHe2the The ThE tHE ", 24, 200)), Verdict("anglais"));
}

TEST(DetecterLangue, MotsCommunsADeuxListes) {
  // des: français and allemand. Without its German hits, 9 against 8 is no verdict.
  EXPECT_EQ(detecter_langue(avec_lettres(mots_repetes("des", 8) + mots_repetes("und", 9), 51, 200)),
            Verdict("allemand"));
  // lo, una, con: espagnol and italien (9 each), el for espagnol only.
  EXPECT_EQ(detecter_langue(avec_lettres(mots_repetes("lo una con", 3) + mots_repetes("el", 9), 45, 200)),
            Verdict("espagnol"));
  EXPECT_EQ(detecter_langue(avec_lettres(mots_repetes("lo una con", 3), 27, 200)), std::nullopt);
  // French never is a verdict, however clear.
  EXPECT_EQ(detecter_langue(avec_lettres(mots_repetes("les", 50), 150, 200)), std::nullopt);
}

}  // namespace
}  // namespace pseudonymisation
