/*
 * Checks the readers of Office archives built in memory by creer_zip. It covers the docx text and
 * its refusals, the order in which pptx slides are read, and the budget of decompressed bytes.
 * That budget is shared by all members of one archive, so a pptx or xlsx whose members together
 * pass 134217728 bytes is refused even when each member alone is below it.
 */
#include "ingestion/textes_office.hpp"

#include <gtest/gtest.h>

#include "ingestion/tables_xlsx.hpp"
#include "outils/documents.hpp"
#include "paquet_zip.hpp"

namespace pseudonymisation {
namespace {

using essai::creer_zip;
using essai::MembreEssai;

// Wraps one text run in the smallest slide markup the reader accepts, with the presentation and
// drawing namespaces.
std::string diapositive(std::string_view texte) {
  return fmt::format(
      "<p:sld xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><p:cSld><p:spTree><p:sp><p:txBody>"
      "<a:p><a:r><a:t>{}</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:sld>",
      texte);
}

// Returns an empty string on success, so a comparison with an expected error message also fails
// when reading succeeds.
std::string message(const Resultat<std::string>& r) { return r ? "" : r.error().message(); }

TEST(TexteDocx, ArchiveOuPartieAbsente) {
  EXPECT_EQ(message(texte_docx("rien")),
            "lecture de la source impossible : archive docx : ce n'est pas une archive ZIP");
  EXPECT_EQ(message(texte_docx(creer_zip({{"word/header1.xml", "<w:hdr/>"}}))),
            "lecture de la source impossible : word/document.xml absent : membre introuvable dans l'archive");
  const auto lu = texte_docx(creer_zip(
      {{"word/document.xml",
        "<w:document "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p><w:r>"
        "<w:t>Bon</w:t></w:r><w:r><w:t>jour</w:t></w:r></w:p></w:body></w:document>"}}));
  ASSERT_TRUE(lu) << message(lu);
  // The two runs of one paragraph join without a space, and the paragraph ends with two newlines.
  EXPECT_EQ(*lu, "Bonjour\n\n");
}

TEST(TextePptx, DiapositivesParNumeroPuisOrdreDeLArchive) {
  // Only ppt/slides/slideN.xml members count. "+3" is read as 3, while the rels member, the notes,
  // an empty number, "-5" and 4294967296 (past 32 bits) are skipped. Slides sort by number;
  // slide01 and slide1 are both 1 and keep their archive order. Each slide ends with four
  // newlines.
  const auto lu = texte_pptx(creer_zip({
      {"ppt/slides/slide10.xml", diapositive("Dix")},
      {"ppt/slides/slide01.xml", diapositive("Un (01)")},
      {"ppt/slides/_rels/slide1.xml.rels", "<Relationships/>"},
      {"ppt/slides/slide2.xml", diapositive("Deux")},
      {"ppt/slides/slide1.xml", diapositive("Un")},
      {"ppt/slides/slide+3.xml", diapositive("Trois")},
      {"ppt/slides/slide.xml", diapositive("sans numéro")},
      {"ppt/slides/slide4294967296.xml", diapositive("trop grand")},
      {"ppt/slides/slide-5.xml", diapositive("signe moins")},
      {"ppt/notesSlides/notesSlide1.xml", diapositive("notes")},
  }));
  ASSERT_TRUE(lu) << message(lu);
  EXPECT_EQ(*lu, "Un (01)\n\n\n\nUn\n\n\n\nDeux\n\n\n\nTrois\n\n\n\nDix\n\n\n\n");
}

TEST(TextePptx, RefusDeLArchive) {
  EXPECT_EQ(message(texte_pptx("rien")),
            "lecture de la source impossible : archive pptx : ce n'est pas une archive ZIP");
  EXPECT_EQ(
      message(texte_pptx(creer_zip({{"ppt/presentation.xml", "<p/>"}}))),
      "lecture de la source impossible : aucune diapositive (ppt/slides/slideN.xml) dans cette archive pptx");
  EXPECT_TRUE(message(texte_pptx(creer_zip({{"ppt/slides/slide1.xml", "<a:p></a:q>"}})))
                  .starts_with("lecture de la source impossible : xml pptx : "));
}

// Each slide is under the cap of one member, but together they are not.
TEST(TextePptx, BudgetDeDecompressionDeLArchive) {
  // tiers is 52428800 bytes. slide2 and slide3 together make 104857600, below 134217728; slide4
  // brings the total to 157286400, so the error names slide4.
  constexpr std::uint64_t tiers = 50u << 20;
  const auto refus = texte_pptx(
      creer_zip({{"ppt/slides/slide1.xml", diapositive("Un")}}, {{"ppt/slides/slide2.xml", tiers},
                                                                 {"ppt/slides/slide3.xml", tiers},
                                                                 {"ppt/slides/slide4.xml", tiers}}));
  EXPECT_EQ(
      message(refus),
      "lecture de la source impossible : ppt/slides/slide4.xml : plus de 134217728 octets décompressés — "
      "fichier refusé (bombe de décompression probable)");
}

TEST(TablesXlsx, BudgetDeDecompressionDuClasseur) {
  // Keeps every member of a two-sheet workbook except the sheets, which are replaced by two
  // members of 104857600 bytes. The first sheet stays within 134217728 bytes and the second passes
  // it, so the error names sheet B and its member.
  outils_test::Membres membres = outils_test::membres_xlsx({{"A", ""}, {"B", ""}}, {});
  std::vector<MembreEssai> petits;
  for (auto& [nom, contenu] : membres) {
    if (!nom.starts_with("xl/worksheets/")) petits.push_back({nom, contenu});
  }
  const auto refus = tables_xlsx(creer_zip(
      petits, {{"xl/worksheets/sheet1.xml", 100u << 20}, {"xl/worksheets/sheet2.xml", 100u << 20}}));
  ASSERT_FALSE(refus);
  EXPECT_EQ(
      refus.error().message(),
      "lecture de la source impossible : feuille xlsx « B » : xl/worksheets/sheet2.xml : plus de 134217728 "
      "octets décompressés — fichier refusé (bombe de décompression probable)");
}

}  // namespace
}  // namespace pseudonymisation
