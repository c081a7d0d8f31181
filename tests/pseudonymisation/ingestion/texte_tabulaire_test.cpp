/*
 * Checks how tables become text. entete_tableau keeps the first row as column names only when none
 * of its cells is blank or reads as a number, and then tidies those names. texte_tabulaire writes
 * one "name : value" line per non-empty cell, with a blank line between rows, and returns the text
 * with one segment per line and one ColonneSource per column of each table. est_colonne_identite
 * and compter_champs are checked on their own.
 */
#include "ingestion/texte_tabulaire.hpp"

#include <gtest/gtest.h>

#include "ingestion/colonne_identite.hpp"
#include "ingestion/tables_csv.hpp"
#include "unicode/positions.hpp"

namespace pseudonymisation {
namespace {

using Lignes = std::vector<std::vector<std::string>>;

TEST(EnteteTableau, PremiereLigneDeNomsOuNon) {
  const TableSource avec = entete_tableau({{"nom", "prénom", "date"}, {"Dupont", "Jean", "1990"}});
  EXPECT_EQ(avec.entetes, (std::vector<std::string>{"nom", "prénom", "date"}));
  EXPECT_EQ(avec.lignes, (Lignes{{"Dupont", "Jean", "1990"}}));

  // Each of these first rows holds a blank cell or a number in some spelling (decimal comma, NaN,
  // infinity, exponent, leading dot, padding spaces), or else the table or its first row is empty.
  // In every case the rows come back untouched.
  for (const Lignes& sans :
       {Lignes{{"nom", "12,5"}, {"a", "b"}}, Lignes{{"nom", " "}}, Lignes{{"nom", "NaN"}},
        Lignes{{"Infinity", "x"}}, Lignes{{"-inf"}}, Lignes{{"1e5"}}, Lignes{{".5"}}, Lignes{{" +3, "}},
        Lignes{{}, {"a"}}, Lignes{}}) {
    const TableSource table = entete_tableau(sans);
    EXPECT_TRUE(table.entetes.empty()) << (sans.empty() || sans[0].empty() ? "" : sans[0][0]);
    EXPECT_EQ(table.lignes, sans);
  }
  // Not numbers, thus names: two commas, a lone exponent, a word.
  for (const std::string nom : {"1,2,3", "e5", "1e", "infini", "n°", "."}) {
    EXPECT_EQ(entete_tableau({{nom}}).entetes, std::vector<std::string>{nom}) << nom;
  }
}

TEST(EnteteTableau, NomsNormalisesSurUneLigne) {
  // The decomposed é is composed, the line break and the run of spaces become one space, and the
  // trailing spaces go. Because the only row is taken as names, no data row is left.
  const TableSource table = entete_tableau({{"Pre\u0301nom\r\nusuel  ", "ville"}});
  EXPECT_EQ(table.entetes, (std::vector<std::string>{"Prénom usuel", "ville"}));
  EXPECT_TRUE(table.lignes.empty());
}

TEST(TexteTabulaire, UneLigneParCelluleUneLigneBlancheEntreLesRangees) {
  const TableSource table = entete_tableau({{"nom", "ville"}, {"Dupont", "Paris"}, {"Martin", ""}});
  const TexteTabulaire t = texte_tabulaire({table});
  EXPECT_EQ(t.texte, "nom : Dupont\nville : Paris\n\nnom : Martin");
  ASSERT_EQ(t.segments.size(), 3u);
  // "nom : Dupont" is 12 characters, so it spans [0, 12). Its newline moves the next line to 13,
  // and "ville : Paris" ends at 26. The blank line between rows adds two newlines, so the third
  // line runs from 28 to 40. Martin's empty cell gives no line and no segment.
  const std::pair<std::uint64_t, std::uint64_t> bornes[] = {{0, 12}, {13, 26}, {28, 40}};
  const char* libelles[] = {"nom", "ville", "nom"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(t.segments[i].ordre, i);
    EXPECT_EQ(t.segments[i].debut, bornes[i].first);
    EXPECT_EQ(t.segments[i].fin, bornes[i].second);
    EXPECT_EQ(t.segments[i].libelle, libelles[i]);
    EXPECT_EQ(t.segments[i].type_segment, TypeSegment::Champ);
  }
  // The fields are name, table index, column index and a flag. The flag is true for "nom" and
  // false for "ville", matching what est_colonne_identite gives for these names.
  EXPECT_EQ(t.colonnes, (std::vector<ColonneSource>{{"nom", 0, 0, true}, {"ville", 0, 1, false}}));
}

TEST(TexteTabulaire, ColonnesEnPlusValeursSurPlusieursLignesEtTables) {
  TableSource premiere = entete_tableau({{"Téléphone", ""}, {"", "", ""}, {"06 12", "é\r\nà", "x"}});
  TableSource seconde;  // no header row, a row with only empty cells, then one cell
  seconde.lignes = {{" \n "}, {"", "Zoé"}};
  // Rows whose cells are all empty or blank add neither a line nor an extra blank line, and the
  // CRLF inside "é\r\nà" comes out as a lone newline. Each table gets as many columns as its
  // widest row: three for the first table and two for the second.
  const TexteTabulaire t = texte_tabulaire({premiere, seconde});
  // The first table has no header: its first row holds an empty cell.
  EXPECT_TRUE(premiere.entetes.empty());
  EXPECT_EQ(t.texte,
            "colonne_1 : Téléphone\n\ncolonne_1 : 06 12\ncolonne_2 : é\nà\ncolonne_3 : x\n\n"
            "colonne_2 : Zoé");
  EXPECT_EQ(t.colonnes, (std::vector<ColonneSource>{{"colonne_1", 0, 0, false},
                                                    {"colonne_2", 0, 1, false},
                                                    {"colonne_3", 0, 2, false},
                                                    {"colonne_1", 1, 0, false},
                                                    {"colonne_2", 1, 1, false}}));
  const IndexPositions index(t.texte);
  std::vector<std::string_view> extraits;
  // A segment covers "name : value" without the newline that ends the line. A value written over
  // two lines stays in a single segment.
  for (const auto& s : t.segments) extraits.push_back(index.extrait(s.debut, s.fin));
  EXPECT_EQ(extraits,
            (std::vector<std::string_view>{"colonne_1 : Téléphone", "colonne_1 : 06 12", "colonne_2 : é\nà",
                                           "colonne_3 : x", "colonne_2 : Zoé"}));

  TableSource nommee;
  nommee.entetes = {"Nom", ""};
  nommee.lignes = {{"a", "b", "c"}};
  // Names that are empty, or missing past the end of the header, fall back to colonne_N, with N
  // counted from one.
  EXPECT_EQ(texte_tabulaire({nommee}).colonnes,
            (std::vector<ColonneSource>{
                {"Nom", 0, 0, true}, {"colonne_2", 0, 1, false}, {"colonne_3", 0, 2, false}}));
  EXPECT_TRUE(texte_tabulaire({}).texte.empty());
}

// Words must be whole and in order, so "Sociale raison", "Nomenclature" and "Emailing" are
// refused. Hyphens, slashes and extra spaces between words make no difference.
TEST(EstColonneIdentite, MotsEntiersSansAccentsNiCasse) {
  for (const char* oui :
       {"Prénom", "Téléphone portable", "Raison sociale", "Date de naissance", "Adresses IP", "Nom du client",
        "N° de sécurité sociale", "E-mail", "NOM", "tél.", "RIB/IBAN", "Numéro SECU", "raison  -  SOCIALE"}) {
    EXPECT_TRUE(est_colonne_identite(oui)) << oui;
  }
  for (const char* non : {"Sociale raison", "Montant", "colonne_4", "Nomenclature", "sécurité", "sociale",
                          "Raison de la visite", "Emailing", "", "---"}) {
    EXPECT_FALSE(est_colonne_identite(non)) << non;
  }
}

// Fields are split by the delimiter outside double quotes. An empty line is one field, a trailing
// delimiter adds an empty field, and a quote never closed takes the rest of the line into one
// field.
TEST(CompterChamps, DelimiteursHorsGuillemets) {
  EXPECT_EQ(compter_champs("", U';'), 1u);
  EXPECT_EQ(compter_champs("a;b;c", U';'), 3u);
  EXPECT_EQ(compter_champs("\"a;b\";c", U';'), 2u);
  EXPECT_EQ(compter_champs("a,b;c", U','), 2u);
  EXPECT_EQ(compter_champs("é\té\t", U'\t'), 3u);
  EXPECT_EQ(compter_champs("\"ouvert;jamais;fermé", U';'), 1u);
}

}  // namespace
namespace {

// The sparse table stores only its non-empty cells: positions gives each cell's column and largeur
// the width. Dupont and Paris sit at columns 0 and 2, and Zoé at column 1. The output must match
// the dense table exactly, and largeur 4 still yields four columns although column 3 is never
// filled.
TEST(TexteTabulaire, LignesEparsesCommeLeursEquivalentesDenses) {
  TableSource dense;
  dense.entetes = {"nom"};
  dense.lignes = {{"Dupont", "", "Paris", ""}, {}, {"", "Zoé"}};
  TableSource eparse;
  eparse.entetes = {"nom"};
  eparse.lignes = {{"Dupont", "Paris"}, {"Zoé"}};
  eparse.positions = {{0, 2}, {1}};
  eparse.largeur = 4;
  const TexteTabulaire attendu = texte_tabulaire({dense});
  const TexteTabulaire obtenu = texte_tabulaire({eparse});
  EXPECT_EQ(obtenu.texte, "nom : Dupont\ncolonne_3 : Paris\n\ncolonne_2 : Zoé");
  EXPECT_EQ(obtenu.texte, attendu.texte);
  EXPECT_EQ(obtenu.segments, attendu.segments);
  EXPECT_EQ(obtenu.colonnes, attendu.colonnes);
  EXPECT_EQ(obtenu.colonnes.size(), 4u);
}

}  // namespace
}  // namespace pseudonymisation
