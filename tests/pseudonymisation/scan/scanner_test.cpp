/*
 * Tests the scanner. `construire_index_scan` turns a correspondence table into an index of words,
 * forms keyed by first word, raw substring keys and glued pseudonyms, and `scanner_texte` reports
 * findings with character bounds, type, codes, and optionally a variant and a character count.
 * Helpers build entries, tables and expected findings, and look up forms or words in the index.
 * The tests cover whole, plural, contained and hyphenated words, particles and welded spellings,
 * organisations, doubtful and contested forms, pattern findings such as phones and sites, kept
 * hosts and an empty index.
 */
#include "scan/scanner.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "outils/entrees.hpp"
#include "scan/index_scan.hpp"

namespace pseudonymisation {

// Lets gtest print a finding on failure; an absent variant or count prints as -1.
void PrintTo(const Constat& c, std::ostream* os) {
  *os << "{" << c.debut << "-" << c.fin << " type " << int(c.type_constat) << " codes";
  for (const auto& code : c.codes) *os << " " << code;
  *os << " var " << (c.variante ? int(*c.variante) : -1) << " nb "
      << (c.nb_caracteres ? int(*c.nb_caracteres) : -1) << (c.arbitrable ? " arbitrable}" : "}");
}

namespace {

using enum TypeConstat;
using enum VarianteConstat;
using outils_test::personne;

EntreeCorrespondance organisation(std::string code, std::vector<std::string> formes) {
  EntreeCorrespondance entree = personne(std::move(code), std::move(formes));
  entree.categorie = Categorie::Organisation;
  return entree;
}

TableCorrespondance table_de(std::vector<EntreeCorrespondance> entrees) {
  TableCorrespondance table;
  table.entrees = std::move(entrees);
  return table;
}

Constat constat(std::uint64_t debut, std::uint64_t fin, TypeConstat type, std::vector<std::string> codes,
                std::optional<VarianteConstat> variante = std::nullopt,
                std::optional<std::uint64_t> nb_caracteres = std::nullopt, bool arbitrable = false) {
  // The braced list follows Constat's member order (count, codes, start, end, arbitrable, variant,
  // type), not the parameter order, so reordering Constat's members changes what this builds.
  return {nb_caracteres, std::move(codes), debut, fin, arbitrable, variante, type};
}

// Returns the form entry whose first word is `premier` and whose further words equal `suite`
// exactly, or null when the first word is unknown or no entry has that continuation.
const EntreeForme* forme_de(const IndexScan& index, const std::string& premier,
                            std::vector<std::string> suite) {
  const auto trouve = index.formes_par_premier_mot.find(premier);
  if (trouve == index.formes_par_premier_mot.end()) return nullptr;
  for (const EntreeForme& forme : trouve->second) {
    if (forme.suite == suite) return &forme;
  }
  return nullptr;
}

std::vector<std::string> mots_des_jetons(const IndexScan& index) {
  std::vector<std::string> mots;
  for (const EntreeJeton& jeton : index.jetons) mots.push_back(jeton.mot);
  return mots;
}

// Text with no word or digit gives nothing; with an empty index only the phone number is found, so
// patterns run without any table.
TEST(Scanner, TexteSansMotNiChiffre) {
  const IndexScan index = construire_index_scan(table_de({personne("P1", {"Dupont"})}));
  EXPECT_TRUE(scanner_texte(index, "").empty());
  EXPECT_TRUE(scanner_texte(index, " ,;: !? -- «»").empty());
  EXPECT_TRUE(scanner_texte(construire_index_scan({}), "Jean Dupont, 06 12 34 56 78").size() == 1);
}

TEST(Scanner, NomSeulEntierPlurielEtContenu) {
  const IndexScan index = construire_index_scan(table_de({personne("P1", {"Dupont"})}));
  // Bounds count characters: "Dupont" sits at 9..15 in "chez les Dupont".
  EXPECT_EQ(scanner_texte(index, "chez les Dupont"),
            std::vector<Constat>{constat(9, 15, FormeComplete, {"P1"}, FormeEntiere, 6)});
  // "Dupont" has 6 characters, at least the raw-key minimum of 5, so it is also found as a raw
  // substring; the plural is still a whole form over 0..7 whose count stays the form's 6.
  EXPECT_EQ(scanner_texte(index, "Duponts"),
            (std::vector<Constat>{constat(0, 6, SousChaineBrute, {"P1"}),
                                  constat(0, 7, FormeComplete, {"P1"}, FormeEntiere, 6)}));
  // A longer word holding the name gives a contained-word finding over the whole word, with no
  // variant or count.
  EXPECT_EQ(scanner_texte(index, "Dupontel"), (std::vector<Constat>{constat(0, 6, SousChaineBrute, {"P1"}),
                                                                    constat(0, 8, JetonContenant, {"P1"})}));
  // A hyphenated word is one text word: the form found in it takes its bounds.
  EXPECT_EQ(scanner_texte(index, "Dupont-Morel"),
            (std::vector<Constat>{constat(0, 6, SousChaineBrute, {"P1"}),
                                  constat(0, 12, FormeComplete, {"P1"}, FormeEntiere, 6)}));
}

TEST(Scanner, FindingsOfAFormNotDoubtfulAreNotArbitrable) {
  const IndexScan index = construire_index_scan(table_de({personne("P1", {"Dupont"})}));
  for (const Constat& c : scanner_texte(index, "Duponts et Dupontel")) EXPECT_FALSE(c.arbitrable);
}

// "Li" is below the raw-key minimum of 5, so it is found only as a word: contained at the start or
// end of a word, not in the middle ("Olivier"), and "lis" counts as a whole form of 2 characters.
TEST(Scanner, MotCourtDePersonneEnDebutOuFinDeMot) {
  const IndexScan index = construire_index_scan(table_de({personne("P1", {"Li"})}));
  EXPECT_EQ(scanner_texte(index, "Lina"), std::vector<Constat>{constat(0, 4, JetonContenant, {"P1"})});
  EXPECT_EQ(scanner_texte(index, "Dali"), std::vector<Constat>{constat(0, 4, JetonContenant, {"P1"})});
  EXPECT_TRUE(scanner_texte(index, "Olivier").empty());
  EXPECT_EQ(scanner_texte(index, "lis"),
            std::vector<Constat>{constat(0, 3, FormeComplete, {"P1"}, FormeEntiere, 2)});
}

TEST(Scanner, FormeAParticules) {
  const IndexScan index = construire_index_scan(table_de({personne("P1", {"Louis de La Morinière"})}));
  const EntreeForme* entiere = forme_de(index, "louis", {"de", "la", "moriniere"});
  ASSERT_NE(entiere, nullptr);
  EXPECT_EQ(entiere->variante, FormeEntiere);
  // 21 is the character count of "Louis de La Morinière": 5 + 2 + 2 + 9 letters and 3 spaces.
  EXPECT_EQ(entiere->nb_caracteres, 21u);
  ASSERT_NE(forme_de(index, "louisdelamoriniere", {}), nullptr);
  EXPECT_EQ(forme_de(index, "louisdelamoriniere", {})->variante, Soudure);
  EXPECT_EQ(forme_de(index, "louismoriniere", {})->variante, Soudure);
  EXPECT_EQ(forme_de(index, "louis", {})->variante, JetonDePersonneIsole);
  EXPECT_EQ(forme_de(index, "moriniere", {})->variante, JetonDePersonneIsole);
  EXPECT_EQ(forme_de(index, "de", {}), nullptr);
  EXPECT_EQ(forme_de(index, "la", {}), nullptr);
  EXPECT_EQ(mots_des_jetons(index),
            (std::vector<std::string>{"louisdelamoriniere", "louismoriniere", "louis", "moriniere"}));

  // The welded spelling is found whole; the raw keys of the two words inside it too.
  EXPECT_EQ(scanner_texte(index, "LouisDeLaMorinière"),
            (std::vector<Constat>{constat(0, 5, SousChaineBrute, {"P1"}),
                                  constat(0, 18, FormeComplete, {"P1"}, Soudure, 18),
                                  constat(9, 18, SousChaineBrute, {"P1"})}));
  // A line break separates words like a space: the whole form spans 0..21 across it, and
  // "Morinière" starts at 12.
  EXPECT_EQ(scanner_texte(index, "Louis de la\nMorinière"),
            (std::vector<Constat>{constat(0, 5, FormeComplete, {"P1"}, JetonDePersonneIsole, 5),
                                  constat(0, 21, FormeComplete, {"P1"}, FormeEntiere, 21),
                                  constat(12, 21, FormeComplete, {"P1"}, JetonDePersonneIsole, 9)}));
}

TEST(Scanner, OrganisationsEtFormesChiffrees) {
  const IndexScan index =
      construire_index_scan(table_de({organisation("O1", {"Lumeris Conseil"}), organisation("O2", {"Acme"}),
                                      organisation("O3", {"Sertival"}), personne("P1", {"75 008"})}));
  // No isolated words for an organisation: «lumeris» alone is not looked for.
  // The welded «75008» is a single-word spelling; the digit groups are no person words.
  EXPECT_EQ(mots_des_jetons(index),
            (std::vector<std::string>{"lumerisconseil", "acme", "sertival", "75008"}));
  EXPECT_EQ(forme_de(index, "75", {}), nullptr);
  EXPECT_EQ(forme_de(index, "008", {}), nullptr);
  EXPECT_NE(forme_de(index, "75", {"008"}), nullptr);
  std::vector<std::string> cles;
  for (const EntreeCleBrute& cle : index.cles_brutes) cles.push_back(cle.cle);
  // "acme" has 4 characters, below the raw-key minimum of 5, so it has no raw key, while "75008"
  // has exactly 5.
  EXPECT_EQ(cles, (std::vector<std::string>{"lumerisconseil", "sertival", "75008"}));
  // Neither the isolated organisation word nor the raw key, which is the whole welded name,
  // matches "Lumeris" alone.
  EXPECT_TRUE(scanner_texte(index, "Lumeris seul").empty());
}

// The doubtful form is written with a leading space yet still marks "Rose Martin" doubtful, so
// only its whole-form finding is arbitrable.
TEST(Scanner, FormeDouteuseArbitrableSaufMotsIsoles) {
  EntreeCorrespondance p1 = personne("P1", {"Rose Martin", "Jean Dupont"});
  p1.formes_douteuses = {" Rose Martin"};
  const IndexScan index = construire_index_scan(table_de({p1}));
  const std::vector<Constat> constats = scanner_texte(index, "Rose Martin ; Jean Dupont");
  ASSERT_EQ(constats.size(), 6u);
  EXPECT_EQ(constats[1], constat(0, 11, FormeComplete, {"P1"}, FormeEntiere, 11, true));
  EXPECT_FALSE(constats[0].arbitrable);  // «Rose», a person word
  EXPECT_FALSE(constats[2].arbitrable);  // «Martin», a person word
  for (std::size_t i = 3; i < 6; ++i) EXPECT_FALSE(constats[i].arbitrable) << i;
  // Repeated as often in the real forms as in the doubtful ones: still doubtful.
  EntreeCorrespondance p2 = personne("P2", {"Rose Martin", "Rose Martin"});
  p2.formes_douteuses = {"Rose Martin"};
  // Index 1 is the whole-form finding, as in the first text.
  EXPECT_FALSE(scanner_texte(construire_index_scan(table_de({p2})), "Rose Martin")[1].arbitrable);
}

TEST(Scanner, FormeContesteeSousTousSesCodes) {
  TableCorrespondance table = table_de({personne("P1", {"Jean Morel"}), personne("P2", {"Paul Morel"})});
  // A contested form yields one finding carrying every code listed for it, in order.
  table.formes_contestees = {{"Morel", {"P1", "P2"}}};
  EXPECT_EQ(scanner_texte(construire_index_scan(table), "M. Morel"),
            std::vector<Constat>{constat(3, 8, FormeComplete, {"P1", "P2"}, FormeEntiere, 5)});
}

// When a phone pattern falls on a form already found, it joins that finding by adding the code
// "tel", and the finding is no longer arbitrable though the form is doubtful.
TEST(Scanner, MotifSurUnEmplacementDejaTrouve) {
  EntreeCorrespondance o1 = organisation("O1", {"0612345678"});
  o1.formes_douteuses = {"0612345678"};
  const IndexScan index = construire_index_scan(table_de({o1}));
  EXPECT_EQ(scanner_texte(index, "appel 0612345678"),
            std::vector<Constat>{constat(6, 16, FormeComplete, {"O1", "tel"}, FormeEntiere, 10, false)});
  EXPECT_EQ(scanner_texte(construire_index_scan({}), "appel 06 12 34 56 78"),
            std::vector<Constat>{constat(6, 20, TelephoneRegex, {"tel"})});
}

TEST(Scanner, SitesGardesEtPseudonymes) {
  TableCorrespondance table = table_de({personne("P1", {"Dupont"}), organisation("O1", {"Acme"})});
  table.entrees[1].pseudonyme = PseudoOrganisation{"Lumeris", "Conseil"};
  const IndexScan index = construire_index_scan(table);
  // The pseudonym's words glued, and its first word alone, are both recorded.
  EXPECT_TRUE(index.pseudonymes_colles.contains("lumerisconseil"));
  EXPECT_TRUE(index.pseudonymes_colles.contains("lumeris"));

  const std::string texte = "Voir www.dupont-avocats.fr demain";
  const std::vector<Constat> sans = scanner_texte(index, texte);
  ASSERT_FALSE(sans.empty());
  EXPECT_TRUE(std::any_of(sans.begin(), sans.end(), [](const Constat& c) {
    return c.type_constat == SiteRegex && c.debut == 5 && c.fin == 26 &&
           c.codes == std::vector<std::string>{"site"};
  }));
  DecisionsHotes decisions;
  decisions.gardes.insert("dupont-avocats.fr");
  EXPECT_TRUE(scanner_texte(index, texte, &decisions).empty());
  // A site kept elsewhere leaves this one reported.
  DecisionsHotes autres;
  autres.gardes.insert("autre.fr");
  EXPECT_EQ(scanner_texte(index, texte, &autres), sans);

  // Sites built on the pseudonym, welded or first word only, are not reported.
  EXPECT_TRUE(scanner_texte(index, "sur lumerisconseil.fr et www.lumeris.com").empty());
  EXPECT_TRUE(scanner_texte(index, "écrire à jean.martin@example.com").empty());
}

TEST(Scanner, IndexEtTableVides) {
  const IndexScan index = construire_index_scan({});
  EXPECT_TRUE(index.jetons.empty());
  EXPECT_TRUE(index.cles_brutes.empty());
  EXPECT_TRUE(index.formes_par_premier_mot.empty());
  EXPECT_TRUE(index.pseudonymes_colles.empty());
  // The minimum lengths are set even when the table is empty.
  EXPECT_EQ(index.longueur_min_jeton_interne, 4u);
  EXPECT_EQ(index.longueur_min_jeton, 2u);
  EXPECT_EQ(index.longueur_min_mot_de_personne, 2u);
  EXPECT_EQ(index.longueur_min_cle_brute, 5u);
  EXPECT_TRUE(scanner_texte(index, "Jean Dupont habite ici.").empty());
}

}  // namespace
}  // namespace pseudonymisation
