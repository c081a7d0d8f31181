#include "ingestion/tables_csv.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ingestion/lecteur_csv.hpp"

namespace pseudonymisation {
namespace {

using Lignes = std::vector<std::vector<std::string>>;

TEST(DevinerDelimiteur, CasDuGuide) {
  struct Cas {
    const char* nom;
    std::string texte;
    char attendu;
  };
  std::string vingt_lignes;
  for (int i = 0; i < 20; ++i) vingt_lignes += "a,b\n\n  \n";
  const Cas cas[] = {
      {"deux points-virgules et une virgule", "a;b;c,d\ne;f;g,h\ni;j;k,l\nm;n;o,p\n", ';'},
      {"virgule entre guillemets", "\"a,b\";c\nd;e\n", ';'},
      {"une seule colonne", "nom\nDupont\nMartin\n", ','},
      {"égalité parfaite", "a;b,c;d,e\nf;g,h;i,j\n", ';'},
      {"tabulation", "a\tb\tc\nd\te\tf\n", '\t'},
      {"barre verticale", "a|b\nc|d\n", '|'},
      {"fréquence avant nombre de champs", "a;b;c;d\ne,f\ng,h\n", ','},
      {"à fréquence égale, le plus grand compte", "a;b;c\nd,e\n", ';'},
      {"fin de ligne CRLF", "a;b\r\nc;d\r\n", ';'},
      {"texte vide", "", ','},
      {"au-delà de la vingtième ligne non vide", vingt_lignes + "a;b;c\na;b;c\na;b;c\n", ','},
  };
  for (const Cas& c : cas) EXPECT_EQ(deviner_delimiteur(c.texte), c.attendu) << c.nom;
}

TEST(LireCsv, GuillemetsLongueursVariablesFinsDeLigne) {
  auto lu = lire_csv("a;\"b;\"\"c\"\"\nd\";e\r\n\r\nf\rg;;\n\"\"\n x ;y\"z\"\n\"h\"i;j", ';');
  ASSERT_TRUE(lu) << lu.error();
  EXPECT_EQ(*lu,
            (Lignes{{"a", "b;\"c\"\nd", "e"}, {"f"}, {"g", "", ""}, {""}, {" x ", "y\"z\""}, {"hi", "j"}}));
  EXPECT_EQ(*lire_csv("", ','), Lignes{});
  EXPECT_EQ(*lire_csv("\n\n", ','), Lignes{});
}

TEST(LireCsv, GuillemetJamaisRefermeEstRefuse) {
  auto lu = lire_csv("a,b\nc,\"d\ne\n", ',');
  ASSERT_FALSE(lu);
  EXPECT_EQ(lu.error(), "champ entre guillemets jamais refermé (enregistrement 2, guillemet ouvert ligne 2)");
  const auto refus = tables_csv("a,b\nc,\"d\ne\n");
  ASSERT_FALSE(refus);
  EXPECT_EQ(refus.error().message(),
            "lecture de la source impossible : ligne csv : champ entre guillemets jamais refermé "
            "(enregistrement 2, guillemet ouvert ligne 2)");
}

TEST(TablesCsv, EnteteEtLignesDeLongueursDiverses) {
  const auto table = tables_csv("\xEF\xBB\xBFnom;prénom;ville\r\nDupont;Jean\r\nMartin;Zoé;Lyon;x\r\n");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->entetes, (std::vector<std::string>{"nom", "prénom", "ville"}));
  EXPECT_EQ(table->lignes, (Lignes{{"Dupont", "Jean"}, {"Martin", "Zoé", "Lyon", "x"}}));

  const auto sans_entete = tables_csv("12,5;a\nb;c\n");
  ASSERT_TRUE(sans_entete);
  EXPECT_TRUE(sans_entete->entetes.empty());
  EXPECT_EQ(sans_entete->lignes, (Lignes{{"12,5", "a"}, {"b", "c"}}));

  const auto vide = tables_csv("");
  ASSERT_TRUE(vide);
  EXPECT_EQ(*vide, TableSource{});
}

TEST(TablesCsv, EchecDuDecodageTelQuel) {
  const auto refus = tables_csv(std::string("a,b\0c\n", 6));
  ASSERT_FALSE(refus);
  EXPECT_EQ(refus.error().variante(), VarianteErreur::LectureSource);
  EXPECT_EQ(refus.error().texte().rfind("ligne csv", 0), std::string::npos);
}

}  // namespace
}  // namespace pseudonymisation
