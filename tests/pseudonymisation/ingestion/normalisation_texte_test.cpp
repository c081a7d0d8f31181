#include "ingestion/normalisation_texte.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "unicode/normalisation.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {
namespace {

TEST(NormaliserTexte, FinsDeLigneEtLignesBlanches) {
  struct Cas {
    std::string entree;
    std::string attendu;
  };
  const Cas cas[] = {
      {"a\r\r\nb", "a\n\nb"},
      {"\n\n  \n x \n\n\n\ny  ", " x\n\ny"},
      {"a\rb\r\nc", "a\nb\nc"},
      {"un\n\t\n\u3000\ndeux\n trois", "un\n\ndeux\n trois"},
      {"fin\u2028\u0085 \t\nsuite\u00A0", "fin\nsuite"},
      {"", ""},
      {" \t\n\r\n\u00A0\u202F\n\u2003", ""},
  };
  for (const Cas& c : cas) EXPECT_EQ(normaliser_texte(c.entree), c.attendu) << en_points(c.entree).size();
}

TEST(NormaliserTexte, EspacesInsecablesEtFormeComposee) {
  EXPECT_EQ(normaliser_texte("12\u00A0345\u202F€"), "12 345 €");
  EXPECT_EQ(normaliser_texte("e\u0301te\u0301"), "\u00E9t\u00E9");
  // Canonical forms only: the ligature and the full-width letter stay.
  EXPECT_EQ(normaliser_texte("\uFB01 \uFF21"), "\uFB01 \uFF21");
  // A combining mark after a no-break space is not composed with anything.
  EXPECT_EQ(normaliser_texte("a\u00A0\u0301"), "a \u0301");
}

TEST(NormaliserTexte, LongueLigneCoupeeSansDefaireLesCompositions) {
  // Well over the slices the normaliser works in, without any line feed: a
  // slice boundary falling between a letter and its accent would leave it apart.
  std::string entree;
  std::string attendu;
  for (int i = 0; i < 900000; ++i) {
    entree += "e\u0301";
    attendu += "\u00E9";
  }
  entree += "\r\n\n\n";
  for (int i = 0; i < 500000; ++i) {
    entree += "\u0301a\u0308\r\n";
    attendu += i == 0 ? "\n\n" : "\n";
    attendu += "\u0301\u00E4";
  }
  EXPECT_EQ(normaliser_texte(entree), attendu);
}

// Random texts rich in what the normalisation handles: line ends, white space,
// no-break spaces, combining marks, Hangul jamo, then any scalar value.
std::string texte_au_hasard(std::mt19937& alea) {
  static const char32_t speciaux[] = {
      U'\n',     U'\r',     U' ',      U'\t',     U'\v',     U'\f',     U'\u0085', U'\u00A0', U'\u202F',
      U'\u2000', U'\u2028', U'\u3000', U'\u0301', U'\u0327', U'\u0308', U'\u1100', U'\u1161', U'\u11A8',
      U'e',      U'A',      U'\u00E9', U'\u0958', U'\u212B', U'\u0344', U'\uFEFF'};
  std::uniform_int_distribution<int> longueur(0, 60);
  std::uniform_int_distribution<int> genre(0, 9);
  std::uniform_int_distribution<std::size_t> special(0, std::size(speciaux) - 1);
  std::uniform_int_distribution<char32_t> bmp(1, 0xFFFF);
  std::uniform_int_distribution<char32_t> tout(1, 0x10FFFF);
  std::u32string points;
  const int n = longueur(alea);
  for (int i = 0; i < n; ++i) {
    const int g = genre(alea);
    char32_t c = g < 6 ? speciaux[special(alea)] : g < 9 ? bmp(alea) : tout(alea);
    if (c >= 0xD800 && c <= 0xDFFF) c = U'x';
    points += c;
  }
  return en_utf8(points);
}

TEST(NormaliserTexte, IdempotenteEtCanoniqueSurDesTextesAuHasard) {
  std::mt19937 alea(20240917);
  for (int essai = 0; essai < 20000; ++essai) {
    const std::string entree = texte_au_hasard(alea);
    const std::string sortie = normaliser_texte(entree);
    ASSERT_EQ(normaliser_texte(sortie), sortie) << essai;
    ASSERT_EQ(nfc(sortie), sortie) << essai;
    ASSERT_TRUE(est_utf8_valide(sortie)) << essai;
    if (sortie.empty()) continue;
    ASSERT_NE(sortie.front(), '\n') << essai;
    ASSERT_NE(sortie.back(), '\n') << essai;
    ASSERT_EQ(sortie.find('\r'), std::string::npos) << essai;
    ASSERT_EQ(sortie.find("\n\n\n"), std::string::npos) << essai;
    ASSERT_EQ(sortie.find("\u00A0"), std::string::npos) << essai;
    const std::u32string points = en_points(sortie);
    for (std::size_t i = 0; i < points.size(); ++i) {
      const bool fin_de_ligne = i + 1 == points.size() || points[i + 1] == U'\n';
      if (points[i] != U'\n' && fin_de_ligne) {
        ASSERT_FALSE(est_espace_blanc(points[i])) << essai;
      }
    }
  }
}

}  // namespace
}  // namespace pseudonymisation
