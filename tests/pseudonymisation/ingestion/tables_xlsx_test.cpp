#include "ingestion/tables_xlsx.hpp"

#include <gtest/gtest.h>

#include "ingestion/classeur_xlsx.hpp"
#include "ingestion/texte_tabulaire.hpp"
#include "outils/documents.hpp"

namespace pseudonymisation {
namespace {

using outils_test::classeur_xlsx;
using outils_test::FeuilleXlsx;
using Lignes = std::vector<std::vector<std::string>>;

std::string message(const Resultat<std::vector<TableSource>>& r) { return r ? "" : r.error().message(); }

TEST(TablesXlsx, OrdreDuClasseurChainesPartageesEtTypes) {
  const std::string classeur = classeur_xlsx(
      {{"Clients",
        R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="inlineStr"><is><r><t>mon</t></r><r><t>tant</t></r><rPh><t>モン</t></rPh></is></c></row>)"
        R"(<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" t="str"><f>UPPER("x")</f><v>PARIS &amp; co</v></c><c r="C2"><v>12.50</v></c></row>)"
        R"(<row r="4"><c r="A4" t="b"><v>1</v></c><c r="B4" t="e"><v>#DIV/0!</v></c><c r="C4" t="d"><v>2024-03-01T00:00:00</v></c></row>)"},
       {"Cachée",
        R"(<row><c><v>1.5E-3</v></c><c><v>45000</v></c><c><v>0.30000000000000004</v></c><c s="2"/></row>)"}},
      {"nom", "ville", "Lefèvre"}, /*inverser=*/true);
  const auto tables = tables_xlsx(classeur);
  ASSERT_TRUE(tables) << message(tables);
  ASSERT_EQ(tables->size(), 2u);
  EXPECT_EQ((*tables)[0].entetes, (std::vector<std::string>{"nom", "ville", "montant"}));
  EXPECT_EQ((*tables)[0].lignes,
            (Lignes{{"Lefèvre", "PARIS & co", "12.5"}, {"VRAI", "#DIV/0!", "2024-03-01T00:00:00"}}));
  EXPECT_TRUE((*tables)[1].entetes.empty());
  EXPECT_EQ((*tables)[1].lignes, (Lignes{{"0.0015", "45000", "0.30000000000000004"}}));

  const TexteTabulaire t = texte_tabulaire(*tables);
  EXPECT_EQ(t.texte,
            "nom : Lefèvre\nville : PARIS & co\nmontant : 12.5\n\nnom : VRAI\nville : #DIV/0!\nmontant : "
            "2024-03-01T00:00:00\n\ncolonne_1 : 0.0015\ncolonne_2 : 45000\ncolonne_3 : 0.30000000000000004");
}

TEST(TablesXlsx, NombresSousLeurFormeLaPlusCourte) {
  const std::pair<double, const char*> cas[] = {{1.0, "1"},
                                                {-0.5, "-0.5"},
                                                {0.1, "0.1"},
                                                {1e21, "1e+21"},
                                                {123456789012.0, "123456789012"},
                                                {1.0 / 3, "0.3333333333333333"}};
  for (const auto& [nombre, attendu] : cas) {
    CelluleXlsx c;
    c.type = TypeCellule::Nombre;
    c.nombre = nombre;
    EXPECT_EQ(texte_de_cellule(c), attendu);
  }
}

TEST(TablesXlsx, FeuillesViergesOmises) {
  const auto une = tables_xlsx(classeur_xlsx(
      {{"Vide", R"(<row r="1"><c r="A1" t="inlineStr"><is><t> </t></is></c><c r="B1" s="1"/></row>)"},
       {"Pleine", R"(<row r="3"><c r="C3" t="inlineStr"><is><t>Dupont</t></is></c></row>)"}},
      {}));
  ASSERT_TRUE(une) << message(une);
  ASSERT_EQ(une->size(), 1u);
  EXPECT_EQ((*une)[0].entetes, std::vector<std::string>{"Dupont"});

  const auto aucune = tables_xlsx(
      classeur_xlsx({{"A", ""}, {"B", R"(<row r="2"><c r="B2" t="s"><v>0</v></c></row>)"}}, {"\t"}));
  EXPECT_EQ(message(aucune), "lecture de la source impossible : xlsx sans feuille non vide");
}

// Two cells at the corners of the largest sheet: only two cells are held, and
// the table still spans every column of the range.
TEST(TablesXlsx, PlageUtiliseeEparse) {
  const auto tables = tables_xlsx(classeur_xlsx(
      {{"Coins",
        R"(<dimension ref="A1:XFD1048576"/><row r="1"><c r="A1" t="inlineStr"><is><t>début</t></is></c></row>)"
        R"(<row r="1048576"><c r="XFD1048576" t="inlineStr"><is><t>fin</t></is></c></row>)"}},
      {}));
  ASSERT_TRUE(tables) << message(tables);
  const TableSource& table = (*tables)[0];
  EXPECT_TRUE(table.entetes.empty());  // the first row does not fill the range
  EXPECT_EQ(table.lignes, (Lignes{{"début"}, {"fin"}}));
  EXPECT_EQ(table.positions, (std::vector<std::vector<std::uint32_t>>{{0}, {16383}}));
  EXPECT_EQ(table.largeur, 16384u);
  const TexteTabulaire t = texte_tabulaire(*tables);
  EXPECT_EQ(t.texte, "colonne_1 : début\n\ncolonne_16384 : fin");
  EXPECT_EQ(t.colonnes.size(), 16384u);
}

TEST(TablesXlsx, ClasseurOuFeuilleIllisible) {
  EXPECT_EQ(message(tables_xlsx("pas un zip")),
            "lecture de la source impossible : classeur xlsx : ce n'est pas une archive ZIP");

  const auto mal_formee = tables_xlsx(classeur_xlsx({{"Données", "<row><c><v>1</v></row>"}}, {}));
  EXPECT_TRUE(
      message(mal_formee)
          .starts_with(
              "lecture de la source impossible : feuille xlsx « Données » : xl/worksheets/sheet1.xml : "))
      << message(mal_formee);

  EXPECT_EQ(
      message(tables_xlsx(classeur_xlsx({{"F", R"(<row><c r="A1" t="s"><v>3</v></c></row>)"}}, {"a"}))),
      "lecture de la source impossible : feuille xlsx « F » : xl/worksheets/sheet1.xml : chaîne partagée "
      "« 3 » inexistante (cellule A1)");
  EXPECT_EQ(
      message(tables_xlsx(classeur_xlsx({{"F", R"(<row><c r="A1"><v>douze</v></c></row>)"}}, {}))),
      "lecture de la source impossible : feuille xlsx « F » : xl/worksheets/sheet1.xml : nombre illisible "
      "« douze » (cellule A1)");
  EXPECT_EQ(message(tables_xlsx(classeur_xlsx({{"F", R"(<row><c r="XFE1"><v>1</v></c></row>)"}}, {}))),
            "lecture de la source impossible : feuille xlsx « F » : xl/worksheets/sheet1.xml : référence de "
            "cellule invalide « XFE1 »");
}

}  // namespace
}  // namespace pseudonymisation
