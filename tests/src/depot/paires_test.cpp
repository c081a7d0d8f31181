// Return pairs: their JSON form (a bare array of three strings), and the
// triples that the stored replacement maps give, identifiers rebuilt when the
// map does not record their substitute.
#include "depot/paires.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "correspondance/attribution.hpp"
#include "modele/empreinte.hpp"
#include "outils.hpp"
#include "outils/entrees.hpp"
#include "regex_fr/motifs.hpp"
#include "remplacement/substitution.hpp"
#include "scan/index_scan.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation::depot {
namespace {

namespace fs = std::filesystem;

// The expected text fixes the field order (substitute, then real form, then code). Only the inner
// quotes are escaped; "è" and "é" stay as raw UTF-8. Reading the written text back gives the same
// vector.
TEST(PaireRetourJson, TableauDeTroisChainesEtRienDAutre) {
  const std::vector<PaireRetour> paires = {{"Inès \"Roy\"", "Léa Dupont", "P1"},
                                           {"[SITE_1]", "exemple.fr", "site"}};
  const std::string ecrit = ecrire_json(paires);
  EXPECT_EQ(ecrit, R"([["Inès \"Roy\"","Léa Dupont","P1"],["[SITE_1]","exemple.fr","site"]])");
  EXPECT_EQ(lire_json<std::vector<PaireRetour>>(ecrit), paires);

  // Each malformed input is paired with its exact error. An object with fitting keys is refused
  // too, because only the three-element array form is read.
  struct Cas {
    std::string_view texte, message;
  } const cas[] = {
      {R"({"substitut":"a","forme_reelle":"b","code":"c"})", "invalid type: map, expected a tuple of size 3"},
      {R"(["a","b"])", "invalid length 2, expected a tuple of size 3"},
      {R"(["a","b","c","d"])", "invalid length 4, expected a tuple of size 3"},
      {R"(["a",null,"c"])", "invalid type: null, expected a string at [1]"},
      {R"("a")", "invalid type: string \"a\", expected a tuple of size 3"},
  };
  for (const auto& [texte, message] : cas) {
    auto lu = lire_json<PaireRetour>(texte);
    // An accepted input yields the marker "(lu)", which matches no expected message, so a wrongly
    // accepted case fails and shows the marker.
    EXPECT_EQ(lu ? std::string("(lu)") : lu.error().message, message) << texte;
  }
  // Inside a list, the error carries the index of the failing element: the second tuple is
  // reported "at [1]".
  auto dans_une_liste = lire_json<std::vector<PaireRetour>>(R"([["a","b","c"],["a","b"]])");
  ASSERT_FALSE(dans_une_liste);
  EXPECT_EQ(dans_une_liste.error().message, "invalid length 2, expected a tuple of size 3 at [1]");
}

TEST(CalculerPaires, UnTripleParSubstitutConnuDansLOrdreDesRemplacements) {
  // Positions count characters: "é" is one, though two bytes.
  const std::string texte = "Léa Dupont a appelé le 06 12 34 56 78.";
  // The records are deliberately out of order, and the result follows ordre: 0, then 2, then 6.
  // Ordre 1 maps "Léa" to itself. Ordre 3 has an empty span. Ordre 4 starts past the 38-character
  // text. Ordre 5 has no substitute, and the empty table gives none for "P1". None of these four
  // yields a triple. Ordre 6, [36, 99), is cut at 38 and gives characters 36 and 37, "8.".
  const std::vector<Remplacement> carte = {
      {.ordre = 2, .debut_source = 23, .fin_source = 37, .code = "tel", .substitut = "06 98 76 54 32"},
      {.ordre = 0, .debut_source = 0, .fin_source = 10, .code = "P1", .substitut = "Inès Roy"},
      {.ordre = 1, .debut_source = 0, .fin_source = 3, .code = "P1", .substitut = "Léa"},  // unchanged
      {.ordre = 3, .debut_source = 5, .fin_source = 5, .code = "P2", .substitut = "X"},    // empty span
      {.ordre = 4, .debut_source = 40, .fin_source = 45, .code = "P2", .substitut = "X"},  // past the end
      {.ordre = 5, .debut_source = 4, .fin_source = 10, .code = "P1"},  // substitute unknown
      {.ordre = 6, .debut_source = 36, .fin_source = 99, .code = "P3", .substitut = "Z"},  // cut at the end
  };
  const std::vector<PaireRetour> premier = {
      {"Inès Roy", "Léa Dupont", "P1"}, {"06 98 76 54 32", "06 12 34 56 78", "tel"}, {"Z", "8.", "P3"}};
  EXPECT_EQ(calculer_paires({{texte, carte}}, TableCorrespondance{}), premier);

  // The same triple met in two documents is listed twice: merging is the package's.
  const std::vector<Remplacement> seconde = {
      {.ordre = 0, .debut_source = 0, .fin_source = 10, .code = "P1", .substitut = "Inès Roy"}};
  // Results are concatenated document by document: three triples from the first map, then one from
  // the second, with the repeated triple kept.
  auto deux = calculer_paires({{texte, carte}, {"Léa Dupont", seconde}}, TableCorrespondance{});
  ASSERT_EQ(deux.size(), 4u);
  EXPECT_EQ(deux.back(), premier.front());
}

// A document as the substitution left it: its text and its records.
struct DocumentSubstitue {
  std::string texte;
  // The replacement records returned by substituer; empty when the substitution failed.
  std::vector<Remplacement> carte;
};

// Substitutes the whole text as a single range [0, character count) with ravenel.fr listed among
// the hosts to replace, so the web address is replaced as well.
DocumentSubstitue substituer_document(const std::string& texte, const TableCorrespondance& table) {
  DecisionsHotes decisions;
  decisions.remplaces = {"ravenel.fr"};
  const IndexScan index = construire_index_scan(table);
  // The range is counted in characters, like the positions in the records, not in bytes.
  auto r = substituer(texte, {{0, nombre_de_caracteres(texte)}}, table, {}, index, {}, nullptr, &decisions);
  EXPECT_TRUE(r) << r.error().message();
  // On failure the text is kept with an empty map, so the caller's size checks fail instead of
  // reading an error value.
  return {texte, r ? r->remplacements : std::vector<Remplacement>{}};
}

TEST(CalculerPaires, SubstitutsDIdentifiantsRefaitsCommeLaSubstitutionLesAEcrits) {
  // «Martin» is claimed by two entries: an unresolved mention that draws from
  // the document's pool before the identifiers that follow it do.
  const std::string texte =
      "Martin a appelé le 06 12 34 56 78, écrit à jean.dupont@exemple.fr depuis www.ravenel.fr ; "
      "Jean Dupont, IBAN FR76 3000 6000 0112 3456 7890 189, rappeler au 01 23 45 67 89 ou au "
      "+33 6 12 34 56 78. Martin, encore : luc@exemple.fr.";
  // Both table modes are replayed: the rebuilt identifiers must match what substitution wrote in
  // each.
  for (const ModeTable mode : {ModeTable::Codes, ModeTable::Realistes}) {
    TableCorrespondance table;
    // A fixed seed gives tirer_pseudonymes the same input every run.
    table.graine = 7;
    table.mode = mode;
    table.entrees = {outils_test::personne("P1", {"Jean Dupont"}),
                     outils_test::personne("P2", {"Marie Lefèvre"})};
    table.formes_contestees = {{"Martin", {"P1", "P2"}}};
    ASSERT_TRUE(tirer_pseudonymes(table));
    const DocumentSubstitue d = substituer_document(texte, table);
    // With every substitute recorded, this is the reference: one pair per record, as the next
    // assertion checks.
    const std::vector<PaireRetour> ecrites = calculer_paires({{d.texte, d.carte}}, table);
    ASSERT_EQ(ecrites.size(), d.carte.size()) << "mode " << static_cast<int>(mode);

    // Without any recorded substitute: the names give nothing, the
    // identifiers what the copy shows. With every other one recorded, the
    // replay still counts the recorded ones.
    for (const std::size_t pas : {1, 2}) {
      // With pas 1 every substitute is cleared; with pas 2 only those at even indices are.
      std::vector<Remplacement> effacee = d.carte;
      std::vector<PaireRetour> attendues;
      for (std::size_t i = 0; i < effacee.size(); ++i) {
        if (i % pas == 0) effacee[i].substitut.clear();
        // A record keeps its pair if its substitute survived, or if its code has a pattern, so the
        // substitute can be rebuilt. Names without a recorded substitute drop out. Indexing
        // ecrites by i relies on the equal sizes asserted above.
        if (!effacee[i].substitut.empty() || motif_du_code(effacee[i].code)) attendues.push_back(ecrites[i]);
      }
      // With pas 2 the rebuilt identifiers must still get the same numbers, so the replay has to
      // count the records whose substitutes were kept.
      EXPECT_EQ(calculer_paires({{d.texte, effacee}}, table), attendues)
          << "mode " << static_cast<int>(mode) << ", pas " << pas;
    }
    if (mode == ModeTable::Codes) {
      // One national form, one label; the other number the next one.
      const auto substitut_de = [&](std::string_view forme) {
        // Finds the first pair with that real form; an empty string if none.
        const auto p = std::find_if(ecrites.begin(), ecrites.end(),
                                    [&](const PaireRetour& paire) { return paire.forme_reelle == forme; });
        return p == ecrites.end() ? std::string() : p->substitut;
      };
      EXPECT_EQ(substitut_de("06 12 34 56 78"), "[TELEPHONE_1]");
      // The international spelling of the same mobile number shares label 1, while the landline
      // takes label 2.
      EXPECT_EQ(substitut_de("+33 6 12 34 56 78"), "[TELEPHONE_1]");
      EXPECT_EQ(substitut_de("01 23 45 67 89"), "[TELEPHONE_2]");
      // The unresolved mention draws the first label from its own pool.
      EXPECT_EQ(substitut_de("Martin"), "[INCONNU_1]");
    }
  }
}

TEST(PairesDeRetourDuDepot, LesCartesDesDocumentsDemandesSeulement) {
  const fs::path dossier = essai::chemin_neuf("paires");
  auto depot = ouvrir_depot(dossier);
  ASSERT_TRUE(depot) << depot.error();
  TableCorrespondance table;
  // An empty store asked for an unknown id gives no pairs rather than an error.
  EXPECT_TRUE(paires_de_retour_du_depot(**depot, table, {"D001"}).empty());

  // Ingests a text under its own fingerprint, so the two texts get distinct documents. Returns the
  // new id; d is dereferenced even if the expectation failed.
  const auto ingerer = [&](const std::string& texte) {
    const std::string empreinte = empreinte_hex(texte);
    DocumentAIngerer document;
    document.texte = texte;
    document.empreinte_source = empreinte;
    auto d = (*depot)->ingerer_document(std::nullopt, std::nullopt, document);
    EXPECT_TRUE(d) << d.error().message();
    return d->document.id;
  };
  const std::string premier = ingerer("Appeler le 06 12 34 56 78.");
  const std::string second = ingerer("Appeler le 01 23 45 67 89.");
  // Characters [11, 25) cover the 14-character number after "Appeler le " in both texts. There is
  // no substitute, so it is rebuilt from the code.
  const std::vector<Remplacement> carte = {{.ordre = 0, .debut_source = 11, .fin_source = 25, .code = "tel"}};
  for (const auto& id : {premier, second}) {
    // The last two numbers are the ambiguous and unresolved counts; the store takes the
    // replacement count from the map.
    SubstitutionAEnregistrer s{carte, "e", 0, 0};
    ASSERT_TRUE((*depot)->enregistrer_pseudonymisation(id, s));
  }
  table.mode = ModeTable::Codes;
  // Asked alone, the second document's number gets label 1, so the first document's map was not
  // read.
  EXPECT_EQ(paires_de_retour_du_depot(**depot, table, {second}),
            (std::vector<PaireRetour>{{"[TELEPHONE_1]", "01 23 45 67 89", "tel"}}));
  // Both documents give two pairs, one each; nothing is merged.
  EXPECT_EQ(paires_de_retour_du_depot(**depot, table, {premier, second}).size(), 2u);
  fs::remove_all(dossier);
}

}  // namespace
}  // namespace pseudonymisation::depot
