#include "ingestion/texte_ooxml.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "ingestion/archive_zip.hpp"
#include "ingestion/lire_membre.hpp"
#include "paquet_zip.hpp"

namespace pseudonymisation {
namespace {

constexpr std::string_view espace_w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

std::string corps_word(std::string_view corps) {
  return fmt::format(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<w:document xmlns:w=\"{}\" xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\" "
      "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
      "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
      "<w:body>{}</w:body></w:document>",
      espace_w, corps);
}

// The Word reading's path: the member out of a package built here, then its text.
Resultat<std::string> texte_docx(std::string_view corps) {
  const std::string paquet =
      essai::creer_zip({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", corps_word(corps)}});
  auto archive = ArchiveZip::ouvrir(paquet);
  EXPECT_TRUE(archive.has_value());
  auto membre = archive->ouvrir_membre("word/document.xml");
  EXPECT_TRUE(membre.has_value());
  auto octets = lire_membre(*membre, "word/document.xml");
  if (!octets) return tl::unexpected(octets.error());
  return texte_ooxml(*octets, est_espace_wordprocessingml, "docx");
}

TEST(TexteOoxml, ParagraphesRunsTabulationsEtSauts) {
  const std::pair<std::string_view, std::string_view> cas[] = {
      {"<w:p><w:r><w:t>Bon</w:t></w:r><w:r><w:t>jour</w:t></w:r></w:p>", "Bonjour\n\n"},
      {"<w:p><w:r><w:t>Bon</w:t><w:tab/><w:t>jour</w:t></w:r></w:p>", "Bon jour\n\n"},
      {"<w:p><w:r><w:t>Bon</w:t><w:br/><w:t>jour</w:t></w:r></w:p>", "Bon\njour\n\n"},
      {"<w:p><w:r><w:t xml:space=\"preserve\"> à  côté </w:t></w:r></w:p><w:p/><w:p></w:p>",
       " à  côté \n\n\n\n"},
      {"<w:p><w:r><w:t>x</w:t></w:r>hors texte<w:r><w:delText>effacé</w:delText></w:r>"
       "<m:oMath><m:r><m:t>maths</m:t></m:r></m:oMath></w:p>",
       "x\n\n"},
      {"<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cellule</w:t></w:r></w:p></w:tc></w:tr></w:tbl>", "cellule\n\n"},
      {"<w:p><w:r><w:t>A &amp; B&#233;&#x20AC;&lt;&gt;&quot;&apos;</w:t></w:r></w:p>", "A & Bé€<>\"'\n\n"},
      {"<w:p><w:r><w:t><![CDATA[<brut>]]></w:t></w:r></w:p>", "<brut>\n\n"},
      {"<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:t>choix</w:t></mc:Choice>"
       "<mc:Fallback><w:p><w:r><w:t>repli</w:t></w:r></w:p><mc:Fallback/></mc:Fallback>"
       "</mc:AlternateContent></w:r></w:p>",
       "choix\n\n"},
      {"", ""},
      // Outside text elements references are not looked at.
      {"<w:p>&nbsp;&#1;</w:p>", "\n\n"},
  };
  for (const auto& [corps, texte] : cas) EXPECT_EQ(texte_docx(corps).value(), texte) << corps;
}

TEST(TexteOoxml, RefusNommantLeFormat) {
  const std::pair<std::string_view, std::string_view> cas[] = {
      {"<w:p><w:r><w:t>a&#1;</w:t></w:r></w:p>", "xml docx : caractère de contrôle interdit (&#1;)"},
      {"<w:p><w:r><w:t>&nbsp;</w:t></w:r></w:p>", "xml docx : entité non résolue « &nbsp; »"},
      {"<w:p><w:r><w:t>&#xZZ;</w:t></w:r></w:p>", "xml docx : référence de caractère invalide « &#xZZ; »"},
      {"<w:p><w:r><w:t>&n\xE9;</w:t></w:r></w:p>",
       "xml docx (ref) : incomplete utf-8 byte sequence from index 1"},
      {"<w:p><w:r><w:t>caf\xE9</w:t></w:r></w:p>",
       "xml docx (texte) : incomplete utf-8 byte sequence from index 3"},
      {"<w:p><w:r><w:t><![CDATA[\xE9]]></w:t></w:r></w:p>",
       "cdata docx : incomplete utf-8 byte sequence from index 0"},
      {"<mc:Fallback><w:p></mc:Fallback>",
       "xml docx : balise fermante « </mc:Fallback> » au lieu de « </w:p> »"},
  };
  for (const auto& [corps, phrase] : cas) {
    const auto texte = texte_docx(corps);
    ASSERT_FALSE(texte.has_value()) << corps;
    EXPECT_EQ(texte.error().variante(), VarianteErreur::LectureSource);
    EXPECT_TRUE(texte.error().texte().starts_with(phrase)) << texte.error().texte();
  }
  const auto mal_forme = texte_ooxml("<a:p><a:t>x</a:p>", est_espace_drawingml, "pptx");
  EXPECT_EQ(mal_forme.error().texte(),
            "xml pptx : balise fermante « </a:p> » au lieu de « </a:t> » (octet 11)");
}

TEST(TexteOoxml, DiapositiveEtFormeStricte) {
  const std::string diapositive =
      "<p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
      "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:txBody>"
      "<a:p><a:r><a:t>Titre</a:t></a:r><a:br/><a:r><a:t>suite</a:t></a:r></a:p><p:t>non</p:t></p:txBody></"
      "p:sld>";
  EXPECT_EQ(texte_ooxml(diapositive, est_espace_drawingml, "pptx").value(), "Titre\nsuite\n\n");
  // The Word vocabulary does not read a slide, nor the reverse.
  EXPECT_EQ(texte_ooxml(diapositive, est_espace_wordprocessingml, "pptx").value(), "");

  const std::string strict =
      "<w:document xmlns:w=\"http://purl.oclc.org/ooxml/wordprocessingml/main\"><w:body><w:p><w:r><w:t>strict"
      "</w:t></w:r></w:p></w:body></w:document>";
  EXPECT_EQ(texte_ooxml(strict, est_espace_wordprocessingml, "docx").value(), "strict\n\n");
  // Default namespace, no prefix.
  EXPECT_EQ(texte_ooxml(fmt::format("<document xmlns=\"{}\"><p><t>sans préfixe</t></p></document>", espace_w),
                        est_espace_wordprocessingml, "docx")
                .value(),
            "sans préfixe\n\n");
}

TEST(TexteOoxml, TestsD_EspaceDeNoms) {
  EXPECT_TRUE(est_espace_wordprocessingml(espace_w));
  EXPECT_TRUE(est_espace_wordprocessingml("http://purl.oclc.org/ooxml/wordprocessingml/main"));
  EXPECT_FALSE(est_espace_wordprocessingml(std::nullopt));
  EXPECT_FALSE(est_espace_wordprocessingml("http://schemas.openxmlformats.org/wordprocessingml/2006/main/"));
  EXPECT_TRUE(est_espace_drawingml("http://schemas.openxmlformats.org/drawingml/2006/main"));
  EXPECT_TRUE(est_espace_drawingml("http://purl.oclc.org/ooxml/drawingml/main"));
  EXPECT_FALSE(est_espace_drawingml(espace_w));
  EXPECT_FALSE(est_espace_drawingml(std::nullopt));
}

TEST(TexteOoxml, MilliardDeRiresEtEntiteExterneNonDeveloppes) {
  std::string doctype = "<!DOCTYPE w:document [<!ENTITY lol \"lol\">";
  for (int i = 1; i <= 9; ++i) {
    doctype += fmt::format("<!ENTITY lol{} \"", i);
    for (int j = 0; j < 10; ++j)
      doctype += fmt::format("&lol{};", i == 1 ? std::string() : std::to_string(i - 1));
    doctype += "\">";
  }
  doctype += "<!ENTITY ext SYSTEM \"file:///etc/passwd\">]>";
  const std::string document =
      fmt::format("{}<w:document xmlns:w=\"{}\"><w:p><w:r><w:t>{}</w:t></w:r></w:p></w:document>", doctype,
                  espace_w, "{}");
  EXPECT_EQ(texte_ooxml(fmt::format(fmt::runtime(document), "&lol9;"), est_espace_wordprocessingml, "docx")
                .error()
                .texte(),
            "xml docx : entité non résolue « &lol9; »");
  EXPECT_EQ(texte_ooxml(fmt::format(fmt::runtime(document), "&ext;"), est_espace_wordprocessingml, "docx")
                .error()
                .texte(),
            "xml docx : entité non résolue « &ext; »");
}

}  // namespace
}  // namespace pseudonymisation
