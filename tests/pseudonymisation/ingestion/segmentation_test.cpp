#include "ingestion/segmentation.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ingestion/normalisation_texte.hpp"
#include "unicode/positions.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {
namespace {

struct Borne {
  std::uint64_t debut;
  std::uint64_t fin;
  TypeSegment type;
  friend bool operator==(const Borne&, const Borne&) = default;
};

std::ostream& operator<<(std::ostream& os, const Borne& b) {
  return os << "[" << b.debut << "," << b.fin << ") " << static_cast<int>(b.type);
}

std::vector<Borne> bornes(std::string_view texte) {
  std::vector<Borne> sortie;
  const auto segments = segmenter_texte(texte);
  for (std::size_t i = 0; i < segments.size(); ++i) {
    EXPECT_EQ(segments[i].ordre, i);
    EXPECT_FALSE(segments[i].libelle.has_value());
    EXPECT_EQ(segments[i].sensibilite, Sensibilite::Basse);
    sortie.push_back({segments[i].debut, segments[i].fin, segments[i].type_segment});
  }
  return sortie;
}

std::string repete(std::string_view motif, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += motif;
  return s;
}

constexpr auto P = TypeSegment::Paragraphe;
constexpr auto F = TypeSegment::FenetreAsr;

TEST(SegmenterTexte, ParagraphesAuxLignesBlanches) {
  EXPECT_TRUE(bornes("").empty());
  EXPECT_EQ(bornes(repete("a", 10) + "\n\n" + repete("b", 20)),
            (std::vector<Borne>{{0, 10, P}, {12, 32, P}}));
  // Positions count characters: the accented capital counts one.
  EXPECT_EQ(bornes("Émile\nZola\n\n  Été"), (std::vector<Borne>{{0, 10, P}, {14, 17, P}}));
}

TEST(SegmenterTexte, ParagrapheLongCoupeEnLignes) {
  EXPECT_EQ(bornes(repete("a", 3000)), (std::vector<Borne>{{0, 3000, P}}));
  const std::string deux_lignes = repete("a", 1000) + "\n" + repete("b", 2000);
  EXPECT_EQ(bornes(deux_lignes), (std::vector<Borne>{{0, 1000, P}, {1001, 3001, P}}));
  // A line of spaces leaves no segment but still moves the next line's position.
  const std::string avec_blanc = repete("a", 2000) + "\n" + "     " + "\n" + repete("b", 1000) + "\n\nc";
  EXPECT_EQ(bornes(avec_blanc), (std::vector<Borne>{{0, 2000, P}, {2007, 3007, P}, {3009, 3010, P}}));
}

TEST(SegmenterTexte, FenetresSurUneLigneTropLongue) {
  EXPECT_EQ(bornes(repete("a", 4000)), (std::vector<Borne>{{0, 1500, F}, {1500, 3000, F}, {3000, 4000, F}}));
  // 3001 characters: words of 9 letters and a space; windows end before the
  // space that the cut follows, and the next starts on the next word.
  const std::string mots = repete("abcdefghi ", 300) + "j";
  ASSERT_EQ(mots.size(), 3001u);
  EXPECT_EQ(bornes(mots), (std::vector<Borne>{{0, 1499, F}, {1500, 2999, F}, {3000, 3001, F}}));
  // A white space at the first character of the window is not a cut.
  const std::string un_blanc = "x " + repete("a", 3100);
  EXPECT_EQ(bornes(un_blanc),
            (std::vector<Borne>{{0, 1, F}, {2, 1502, F}, {1502, 3002, F}, {3002, 3102, F}}));
}

TEST(DecouperParagraphe, BlancsSeulsEtNumerotationContinue) {
  std::vector<DescripteurSegment> segments;
  std::uint64_t ordre = 7;
  decouper_paragraphe("     ", 3, ordre, segments);
  EXPECT_TRUE(segments.empty());
  decouper_paragraphe(" ab ", 3, ordre, segments);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(segments[0].ordre, 7u);
  EXPECT_EQ(segments[0].debut, 4u);
  EXPECT_EQ(segments[0].fin, 6u);
  EXPECT_EQ(ordre, 8u);
}

// Random canonical texts with short and very long paragraphs and lines.
std::string texte_canonique_au_hasard(std::mt19937& alea) {
  static const std::string_view morceaux[] = {"mot", "é",    " ",       "  ", "\u3000",
                                              "\n",  "\n\n", "x\u0301", "😀",  "\t"};
  std::uniform_int_distribution<std::size_t> choix(0, std::size(morceaux) - 1);
  std::uniform_int_distribution<int> longueur(0, 3000);
  std::uniform_int_distribution<int> rare(0, 20);
  std::string texte;
  const int n = longueur(alea);
  for (int i = 0; i < n; ++i) {
    const std::string_view m = morceaux[choix(alea)];
    if ((m == "\n" || m == "\n\n") && rare(alea) != 0) continue;  // long paragraphs and lines
    texte += m;
  }
  return normaliser_texte(texte);
}

TEST(SegmenterTexte, SegmentsOrdonnesDisjointsDansLeTexte) {
  std::mt19937 alea(31337);
  for (int essai = 0; essai < 300; ++essai) {
    const std::string texte = texte_canonique_au_hasard(alea);
    const IndexPositions index(texte);
    const auto segments = segmenter_texte(texte);
    std::uint64_t fin_precedente = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      const DescripteurSegment& s = segments[i];
      ASSERT_EQ(s.ordre, i);
      ASSERT_LT(s.debut, s.fin);
      ASSERT_LE(fin_precedente, s.debut);
      ASSERT_LE(s.fin, index.nombre_de_caracteres());
      fin_precedente = s.fin;
      const std::u32string contenu = en_points(index.extrait(s.debut, s.fin));
      ASSERT_FALSE(est_espace_blanc(contenu.front()));
      ASSERT_FALSE(est_espace_blanc(contenu.back()));
      if (s.type_segment == TypeSegment::FenetreAsr) {
        ASSERT_LE(contenu.size(), taille_fenetre);
      }
      if (contenu.size() > taille_max_paragraphe) {
        ASSERT_EQ(contenu.find(U'\n'), std::u32string::npos);
      }
      ASSERT_EQ(contenu.find(U"\n\n"), std::u32string::npos);
    }
  }
}

}  // namespace
}  // namespace pseudonymisation
