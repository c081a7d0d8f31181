/*
 * Checks that texte_xml returns the character data of an XML text, with a space in place of each
 * tag, references decoded and CDATA taken as is. Bad input is refused with a LectureSource error
 * and a message. Entities declared in a DTD are neither expanded nor fetched, so any reference to
 * one is refused as unresolved.
 */
#include "ingestion/texte_xml.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <fmt/format.h>

namespace pseudonymisation {
namespace {

// Returns the error text, or "accepté : " followed by the text when the input was read. An
// accepted input therefore fails the comparison with a readable result.
std::string refus(std::string_view xml) {
  const auto texte = texte_xml(xml);
  if (texte) return "accepté : " + *texte;
  EXPECT_EQ(texte.error().variante(), VarianteErreur::LectureSource);
  return texte.error().texte();
}

TEST(TexteXml, BalisesEspacesTexteEtReferences) {
  // Each start tag, end tag and empty element adds one space, so "<a>x</a><b>y</b>" gives " x  y
  // ". The declaration and the comment add nothing.
  const std::pair<std::string_view, std::string_view> cas[] = {
      {"<a>x</a><b>y</b>", " x  y "},  // plusieurs racines
      {"<?xml version='1.0'?><!-- note --><r>a&#9;b&#x41;&lt;&gt;&amp;&apos;&quot;</r>", " a\tbA<>&'\" "},
      {"<r><![CDATA[<b>gras</b> & co]]></r>", " <b>gras</b> & co "},
      {"<r>l&#10;i&#13;gne</r>", " l\ni\rgne "},
      {"<p:r xmlns:p='urn:x'><vide/></p:r>", "   "},
      {"", ""},
  };
  for (const auto& [xml, texte] : cas) EXPECT_EQ(texte_xml(xml).value(), texte) << xml;
}

TEST(TexteXml, RefusAvecLeurPhrase) {
  // Control-character references are reported in decimal even when written in hex, so &#x1F;
  // appears as &#31;. Bad UTF-8 is reported with the part being read and the byte index.
  const std::pair<std::string_view, std::string_view> cas[] = {
      {"<r>&#1;</r>", "xml : caractère de contrôle interdit (&#1;)"},
      {"<r>&#x1F;</r>", "xml : caractère de contrôle interdit (&#31;)"},
      {"<r>&#0;</r>", "xml : caractère de contrôle interdit (&#0;)"},
      {"<r>&nbsp;</r>", "xml : entité non résolue « &nbsp; »"},
      {"<r>&#xD800;</r>", "xml : référence de caractère invalide « &#xD800; »"},
      {"<r>&#1114112;</r>", "xml : référence de caractère invalide « &#1114112; »"},
      {"<r>&#x;</r>", "xml : référence de caractère invalide « &#x; »"},
      {"<r>&\xFF;</r>", "xml (ref) : invalid utf-8 sequence of 1 bytes from index 0"},
      {"<r>a\xC3</r>", "xml (texte) : incomplete utf-8 byte sequence from index 1"},
      {"<r><![CDATA[\xE9]]></r>", "cdata xml : incomplete utf-8 byte sequence from index 0"},
      {"<a></b>", "xml : balise fermante « </b> » au lieu de « </a> » (octet 3)"},
  };
  for (const auto& [xml, phrase] : cas) EXPECT_EQ(refus(xml), phrase) << xml;
}

TEST(TexteXml, MilliardDeRiresSansExpansion) {
  std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n";
  // Builds nine levels of entities, each naming the level below it ten times.
  for (int i = 1; i <= 9; ++i) {
    xml += fmt::format("<!ENTITY lol{} \"", i);
    for (int j = 0; j < 10; ++j)
      xml += fmt::format("&lol{};", i == 1 ? std::string() : std::to_string(i - 1));
    xml += "\">\n";
  }
  xml += "]>\n<lolz>&lol9;</lolz>";
  // When the reference is replaced by plain text, the same prolog is accepted. Only the newline
  // after the declaration and the one after the DOCTYPE reach the text.
  EXPECT_EQ(refus(xml), "xml : entité non résolue « &lol9; »");
  // Declared but never referenced in the body: nothing to expand, the text comes out.
  EXPECT_EQ(texte_xml(xml.substr(0, xml.rfind("<lolz>")) + "<lolz>rien</lolz>").value(), "\n\n rien ");
}

TEST(TexteXml, EntiteExterneNiLueNiResolue) {
  const std::string chemin = ::testing::TempDir() + "secret_entite_externe.txt";
  // Writes a file whose content must never show up in any result.
  std::ofstream(chemin) << "Jeanne Martin-Secret";
  for (const std::string& declaration :
       {fmt::format("SYSTEM \"file://{}\"", chemin), fmt::format("SYSTEM \"{}\"", chemin),
        std::string("PUBLIC \"-//x//y\" \"http://127.0.0.1:9/dtd\"")}) {
    const std::string xml = fmt::format("<!DOCTYPE r [<!ENTITY e {}>]><r>avant &e; après</r>", declaration);
    EXPECT_EQ(refus(xml), "xml : entité non résolue « &e; »");
    // A DOCTYPE naming an external subset is accepted, and nothing from it enters the text.
    const std::string sans_reference = fmt::format("<!DOCTYPE r SYSTEM \"file://{}\"><r>texte</r>", chemin);
    EXPECT_EQ(texte_xml(sans_reference).value(), " texte ");
  }
  std::remove(chemin.c_str());
}

}  // namespace
}  // namespace pseudonymisation
