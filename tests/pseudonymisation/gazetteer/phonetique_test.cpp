// The engine's phonetic key against its plain first version, on texts glued
// from pieces that start, end, overlap and chain every rule.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "gazetteer/phonetique.hpp"
#include "reference_phonetique.hpp"

namespace pseudonymisation {
namespace {

constexpr std::string_view morceaux_de_noms[] = {
    // Consonants, then the nasal vowels and what may follow them.
    "qu", "gue", "gui", "guy", "ck", "ce", "ci", "cy", "ge", "gi", "gy", "ain", "ein", "ean", "in", "un",
    "im", "an", "am", "en", "em", "on", "om", "a", "e", "i", "o", "u", "m", "n",
    // Groups of letters and the letters rewritten one by one.
    "sch", "eau", "pt", "ph", "th", "sh", "ch", "gn", "au", "oi", "ou", "ai", "ei", "eu", "x", "h", "w", "y",
    "z",
    // Endings, silent letters, doubled letters and other consonants.
    "er", "ers", "d", "s", "t", "ll", "nn", "mm", "ss", "tt", "rr", "c", "g", "q", "k", "p", "r", "l", "b",
    "f", "v", "j",
    // Upper case (G and S are the rules' own markers), digits.
    "G", "S", "Q", "U", "E", "R", "X", "H", "A", "N", "M", "GU", "Sch", "1", "2", "3", "0", "9",
    // UTF-8: the two ligatures, other accented letters, bytes cut from them.
    "œ", "æ", "Œ", "Æ", "é", "è", "ç", "ï", "’", "\xC5", "\xC3", "\x93", "\xA6",
    // Separators and nothing.
    " ", "-", "'", ""};

std::string texte_au_hasard(std::mt19937& alea, std::size_t au_plus) {
  std::uniform_int_distribution<std::size_t> nombre(0, au_plus);
  std::uniform_int_distribution<std::size_t> morceau(0, std::size(morceaux_de_noms) - 1);
  std::string texte;
  for (std::size_t n = nombre(alea); n > 0; --n) texte += morceaux_de_noms[morceau(alea)];
  return texte;
}

TEST(ClePhonetique, MemesOctetsQueLaPremiereVersion) {
  std::mt19937 alea(20261216);
  std::string reutilisee;
  for (int cas = 0; cas < 250000; ++cas) {
    const std::string mot = texte_au_hasard(alea, 10);
    const std::string attendue = reference::cle_phonetique(mot);
    ASSERT_EQ(cle_phonetique(mot), attendue) << mot;
    ecrire_cle_phonetique(mot, reutilisee);
    ASSERT_EQ(reutilisee, attendue) << mot;
    std::string salie(cas % 40, '#');
    ecrire_cle_phonetique(mot, salie);
    ASSERT_EQ(salie, attendue) << mot;
    // The argument read from the very buffer the key goes into.
    std::string meme = mot;
    ecrire_cle_phonetique(meme, meme);
    ASSERT_EQ(meme, attendue) << mot;
  }
}

TEST(ClePhonetique, LonguesFormesHorsDeLaPile) {
  std::mt19937 alea(77);
  std::string reutilisee = "reste d'une autre cle";
  for (int cas = 0; cas < 300; ++cas) {
    const std::string mot = texte_au_hasard(alea, 600);
    const std::string attendue = reference::cle_phonetique(mot);
    ASSERT_EQ(cle_phonetique(mot), attendue) << mot;
    ecrire_cle_phonetique(mot, reutilisee);
    ASSERT_EQ(reutilisee, attendue) << mot;
  }
  // At the edge of the stack buffers, with every «x» doubled.
  for (std::size_t taille : {511, 512, 513}) {
    const std::string mot(taille, 'x');
    ecrire_cle_phonetique(mot, reutilisee);
    EXPECT_EQ(reutilisee, reference::cle_phonetique(mot)) << taille;
  }
}

}  // namespace
}  // namespace pseudonymisation
