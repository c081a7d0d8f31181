/*
 * Checks the Office package writers against exact bytes: XML escaping, the archive writer, and the
 * docx, xlsx and pptx layouts. ouvrir_paquet reads each archive raw, checks every header field the
 * writer fixes, and returns the members inflated in archive order. paquet unwraps a Resultat for
 * it, and partie and noms pick members out. Expected parts are rebuilt by small builders and
 * compared as whole strings, so any change in attribute order, namespace or spacing fails. The
 * last test renders each format twice and requires identical bytes.
 */
#include "enveloppe/paquets_office.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "enveloppe/rendu_document.hpp"
#include "zip_brut.hpp"

namespace pseudonymisation {
namespace {

using Membres = std::vector<std::pair<std::string, std::string>>;

// These are compared character for character with the writer's output, so they must match it
// exactly, down to the quote style.
const std::string decl = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
const std::string ns_types = "http://schemas.openxmlformats.org/package/2006/content-types";
const std::string ns_rels = "http://schemas.openxmlformats.org/package/2006/relationships";
const std::string ns_r = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string ns_w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const std::string ns_s = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string ns_p = "http://schemas.openxmlformats.org/presentationml/2006/main";
const std::string ns_a = "http://schemas.openxmlformats.org/drawingml/2006/main";
// The two Default entries that open every package's [Content_Types].xml, ahead of its Override
// entries.
const std::string defauts =
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)";

// Type is ns_r followed by a slash and the type, e.g. ns_r + "/officeDocument" for the docx root
// relation.
std::string relation(const std::string& id, const std::string& type, const std::string& cible) {
  return fmt::format(R"(<Relationship Id="{}" Type="{}/{}" Target="{}"/>)", id, ns_r, type, cible);
}
// Only for a non-empty relationships part; the empty one in the docx is written self-closing, so
// the test writes it out by hand instead.
std::string relations(const std::string& contenu) {
  return decl + "<Relationships xmlns=\"" + ns_rels + "\">" + contenu + "</Relationships>";
}

// Every field of the container that the writer fixes, checked on the bytes;
// the members come back inflated, in archive order.
Membres ouvrir_paquet(const std::string& octets) {
  const essai::ArchiveBrute archive = essai::lire_archive_brute(octets);
  // The archive-level comment field must be zero.
  EXPECT_EQ(archive.commentaire, 0);
  Membres membres;
  for (const essai::EntreeBrute& e : archive.entrees) {
    SCOPED_TRACE(e.nom);
    // Directory entries, whose names end in '/', are never written.
    EXPECT_FALSE(e.nom.ends_with('/'));
    EXPECT_EQ(e.methode, 8);       // deflate
    EXPECT_EQ(e.drapeaux & 1, 0);  // not encrypted
    // Fixed timestamps in both the central and local headers keep the bytes independent of when
    // the package is written, which the last test relies on.
    EXPECT_EQ(e.date_dos, 0x21);   // 1980-01-01
    EXPECT_EQ(e.heure_dos, 0);
    EXPECT_EQ(e.date_locale, 0x21);
    EXPECT_EQ(e.heure_locale, 0);
    // Neither header carries extra fields, and no entry has a comment.
    EXPECT_EQ(e.extra_central, 0);
    EXPECT_EQ(e.extra_local, 0);
    EXPECT_EQ(e.commentaire, 0);
    EXPECT_EQ(e.version_auteur >> 8, 3);  // Unix: the mode below is read
    // The upper 16 bits hold the Unix mode: 0100644 is a regular file, read-write for its owner
    // and read-only for others.
    EXPECT_EQ(e.attributs_externes >> 16, 0100644u);
    std::string contenu = essai::inflate_brut(e.donnees, e.taille);
    // Level 6 as zlib writes it (libzip asks for the largest memory level).
    EXPECT_TRUE(e.donnees == essai::deflate_brut(contenu, 6, 9) ||
                e.donnees == essai::deflate_brut(contenu, 6, 8));
    // Members keep archive order, so comparing Membres vectors also checks the order the writer
    // emits.
    membres.emplace_back(e.nom, std::move(contenu));
  }
  return membres;
}

// A failed rendering is recorded as a non-fatal failure with its message and yields no members.
// The comparisons that follow then fail on content instead of dereferencing an error.
Membres paquet(const Resultat<std::string>& rendu) {
  if (!rendu) {
    ADD_FAILURE() << rendu.error().message();
    return {};
  }
  return ouvrir_paquet(*rendu);
}

// Returns the first member named nom. When there is none, a failure is recorded and an empty
// string is returned, so the caller's comparison still runs.
std::string partie(const Membres& membres, const std::string& nom) {
  for (const auto& [n, contenu] : membres) {
    if (n == nom) return contenu;
  }
  ADD_FAILURE() << "membre absent : " << nom;
  return {};
}

std::vector<std::string> noms(const Membres& membres) {
  std::vector<std::string> liste;
  for (const auto& m : membres) liste.push_back(m.first);
  return liste;
}

// Markup characters become entities while the apostrophe stays. Control characters are dropped
// except tab, LF and CR, so ESC vanishes and "[0m" remains. Each invalid UTF-8 byte becomes the
// three-byte sequence that the preceding case shows passing through unchanged.
TEST(EchapperXml, EntitesCaracteresInterditsEtReste) {
  struct Cas {
    std::string entree;
    std::string attendu;
  };
  const std::vector<Cas> cas = {
      {"a < b & c", "a &lt; b &amp; c"},
      {"\"x\" > y", "&quot;x&quot; &gt; y"},
      {"l'acte", "l'acte"},
      {std::string("a\0b\fc\x7F"
                   "d",
                   7),
       "abcd"},
      {"\t\n\r", "\t\n\r"},
      {"\x1B[0m", "[0m"},
      // XML 1.0 forbids these two as well: the part would not parse.
      {"x\xEF\xBF\xBEy\xEF\xBF\xBFz", "xyz"},
      {"é ‘’ “” 😀 \xEE\x80\x80\xEE\x80\x81", "é ‘’ “” 😀 \xEE\x80\x80\xEE\x80\x81"},
      {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},
      {"a\xC3(\xFF", "a\xEF\xBF\xBD(\xEF\xBF\xBD"},
  };
  // The input goes into the message, so a failing case can be told apart.
  for (const Cas& c : cas) EXPECT_EQ(echapper_xml(c.entree), c.attendu) << c.entree;
}

// Members are written in the order given, not sorted by name, and an empty member is kept. A
// repeated name fails the whole call with the message checked below.
TEST(ArchiveLivrable, MembresDansLOrdreEtEchecDuScripteur) {
  const auto archive = archive_livrable({{"z", "dernier par le nom"}, {"a/b.xml", "<a/>"}, {"vide", ""}});
  ASSERT_TRUE(archive);
  EXPECT_EQ(ouvrir_paquet(*archive),
            (Membres{{"z", "dernier par le nom"}, {"a/b.xml", "<a/>"}, {"vide", ""}}));

  const auto double_nom = archive_livrable({{"a", "1"}, {"a", "2"}});
  ASSERT_FALSE(double_nom);
  EXPECT_EQ(double_nom.error().message(),
            "lecture de la source impossible : archive livrable : membre déjà présent dans l'archive");
}

// Even an empty text yields one paragraph holding one empty preserved run. The four members appear
// in this exact order, and the document's own relationships part exists but is empty.
TEST(RendreDocx, TexteVideQuatreMembresExacts) {
  const Membres membres = paquet(rendre_docx(""));
  EXPECT_EQ(
      membres,
      (Membres{
          {"[Content_Types].xml",
           decl + "<Types xmlns=\"" + ns_types + "\">" + defauts +
               R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)"},
          {"_rels/.rels", relations(relation("rId1", "officeDocument", "word/document.xml"))},
          {"word/_rels/document.xml.rels", decl + "<Relationships xmlns=\"" + ns_rels + "\"/>"},
          {"word/document.xml", decl + "<w:document xmlns:w=\"" + ns_w +
                                    R"("><w:body><w:p><w:r><w:t xml:space="preserve"></w:t></w:r></w:p>)"
                                    "<w:sectPr/></w:body></w:document>"},
      }));
}

// A plain run, and a run coloured B91C1C. Both keep spaces through xml:space="preserve", which
// runs with leading or trailing spaces, such as "voir ", need.
std::string simple(const std::string& t) { return R"(<w:r><w:t xml:space="preserve">)" + t + "</w:t></w:r>"; }
std::string rouge(const std::string& t) {
  return R"(<w:r><w:rPr><w:color w:val="B91C1C"/></w:rPr><w:t xml:space="preserve">)" + t + "</w:t></w:r>";
}
// Strips the fixed document prefix and suffix and returns the paragraphs between them. A wrong
// prefix or suffix is reported, not asserted.
std::string corps(const Resultat<std::string>& rendu) {
  const std::string document = partie(paquet(rendu), "word/document.xml");
  const std::string debut = decl + "<w:document xmlns:w=\"" + ns_w + "\"><w:body>";
  const std::string fin = "<w:sectPr/></w:body></w:document>";
  EXPECT_TRUE(document.starts_with(debut) && document.ends_with(fin)) << document;
  return document.substr(debut.size(), document.size() - debut.size() - fin.size());
}

// Tracing the first call: each LF opens a new w:p. Text between the markers o and f becomes a red
// run without the markers, and adjacent pairs give two red runs. An empty pair gives an empty red
// run, and escaped plain text around a pair gives plain runs. The trailing LF leaves a last
// paragraph with one empty plain run.
TEST(RendreDocx, SubstitutsEnRunsRougesSansLesMarqueurs) {
  // The two marker strings that open and close a substitute in the text given to rendre_docx.
  const std::string o = "\xEE\x80\x80";
  const std::string f = "\xEE\x80\x81";
  EXPECT_EQ(corps(rendre_docx(o + "Jean Dupont" + f + "\n" + o + "A" + f + o + "B" + f + "\n" + o + f +
                              "\nvoir " + o + "Marc" + f + "el & <b>\n")),
            "<w:p>" + rouge("Jean Dupont") + "</w:p><w:p>" + rouge("A") + rouge("B") + "</w:p><w:p>" +
                rouge("") + "</w:p><w:p>" + simple("voir ") + rouge("Marc") + simple("el &amp; &lt;b&gt;") +
                "</w:p><w:p>" + simple("") + "</w:p>");

  // Markers the text itself holds, unpaired, are never written, and nothing is written twice.
  EXPECT_EQ(corps(rendre_docx("a" + o + "b\nx" + f + "y\n" + o)), "<w:p>" + simple("a") + simple("b") +
                                                                      "</w:p><w:p>" + simple("xy") +
                                                                      "</w:p><w:p>" + simple("") + "</w:p>");

  // Through rendre_document, the substitutes are found in the text: the longer one wins.
  EXPECT_EQ(corps(rendre_document("Jean Dupont et Dupont", FormatSource::Docx, {"Dupont", "Jean Dupont"})),
            "<w:p>" + rouge("Jean Dupont") + simple(" et ") + rouge("Dupont") + "</w:p>");
  // With no substitute listed, the same text stays one plain run.
  EXPECT_EQ(corps(rendre_document("Jean Dupont", FormatSource::Docx, {})),
            "<w:p>" + simple("Jean Dupont") + "</w:p>");
}

// Row 1 always holds the header cell "texte". Line i of the text (counting from 0) goes to row i +
// 2, in column A, as an inline string already escaped by the caller.
std::string lignes_xlsx(const std::vector<std::string>& cellules) {
  std::string xml = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>texte</t></is></c></row>)";
  for (std::size_t i = 0; i < cellules.size(); ++i) {
    xml += fmt::format(
        R"(<row r="{0}"><c r="A{0}" t="inlineStr"><is><t xml:space="preserve">{1}</t></is></c></row>)", i + 2,
        cellules[i]);
  }
  return decl + "<worksheet xmlns=\"" + ns_s + "\"><sheetData>" + xml + "</sheetData></worksheet>";
}

// An empty text still gives one data row, an empty cell at A2, after the header.
TEST(RendreXlsx, CinqMembresUneLigneParLigneDuTexte) {
  const Membres membres = paquet(rendre_xlsx(""));
  EXPECT_EQ(
      membres,
      (Membres{
          {"[Content_Types].xml",
           decl + "<Types xmlns=\"" + ns_types + "\">" + defauts +
               R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
               R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>)"},
          {"_rels/.rels", relations(relation("rId1", "officeDocument", "xl/workbook.xml"))},
          {"xl/workbook.xml",
           decl + "<workbook xmlns=\"" + ns_s + "\" xmlns:r=\"" + ns_r +
               R"("><sheets><sheet name="Feuille1" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
          {"xl/_rels/workbook.xml.rels", relations(relation("rId1", "worksheet", "worksheets/sheet1.xml"))},
          {"xl/worksheets/sheet1.xml", lignes_xlsx({""})},
      }));
  // "a & b\n\nc\n" splits into four lines, counting the empty middle one and the empty one after
  // the final LF, so the cells fill rows 2 to 5.
  EXPECT_EQ(partie(paquet(rendre_xlsx("a & b\n\nc\n")), "xl/worksheets/sheet1.xml"),
            lignes_xlsx({"a &amp; b", "", "c", ""}));
}

// The slide skeleton is fixed: a single text box at a set offset and extent. Only the paragraphs
// inside its text body change.
std::string diapositive(const std::string& paragraphes) {
  return decl + "<p:sld xmlns:p=\"" + ns_p + "\" xmlns:a=\"" + ns_a + "\" xmlns:r=\"" + ns_r +
         R"("><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>)"
         R"(<p:sp><p:nvSpPr><p:cNvPr id="2" name="Texte"/><p:cNvSpPr txBox="1"/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm>)"
         R"(<a:off x="457200" y="365125"/><a:ext cx="8229600" cy="6096000"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/>)"
         R"(</a:prstGeom></p:spPr><p:txBody><a:bodyPr wrap="square"/><a:lstStyle/>)" +
         paragraphes +
         "</p:txBody></p:sp></p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>";
}
// The paragraph of a non-empty line: one run in fr-FR at size 1400, without the xml:space
// attribute the docx runs carry.
std::string para(const std::string& t) {
  return R"(<a:p><a:r><a:rPr lang="fr-FR" sz="1400"/><a:t>)" + t + "</a:t></a:r></a:p>";
}

// An empty text gives eleven fixed members in this order. The only slide holds a single empty
// paragraph, <a:p/>, not an empty run.
TEST(RendrePptx, UneDiapositiveDUnTexteVideMembresFixesExacts) {
  const Membres membres = paquet(rendre_pptx(""));
  // The empty group shape properties shared by the master, the layout and each slide's shape tree.
  const std::string vide =
      R"(<p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>)";
  // plein fills every slot of the theme's fill, line and background style lists, three of each.
  const std::string plein = R"(<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>)";
  const std::string polices = R"(<a:latin typeface="Calibri"/><a:ea typeface=""/><a:cs typeface=""/>)";
  const std::string lien_mise_en_page =
      relations(relation("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"));
  EXPECT_EQ(
      membres,
      (Membres{
          {"[Content_Types].xml",
           decl + "<Types xmlns=\"" + ns_types + "\">" + defauts +
               R"(<Override PartName="/ppt/presentation.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"/>)"
               R"(<Override PartName="/ppt/slideMasters/slideMaster1.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml"/>)"
               R"(<Override PartName="/ppt/slideLayouts/slideLayout1.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml"/>)"
               R"(<Override PartName="/ppt/theme/theme1.xml" ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/>)"
               R"(<Override PartName="/ppt/slides/slide1.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slide+xml"/></Types>)"},
          {"_rels/.rels", relations(relation("rId1", "officeDocument", "ppt/presentation.xml"))},
          {"ppt/presentation.xml",
           decl + "<p:presentation xmlns:p=\"" + ns_p + "\" xmlns:r=\"" + ns_r +
               R"("><p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rId1"/></p:sldMasterIdLst>)"
               R"(<p:sldIdLst><p:sldId id="256" r:id="rId2"/></p:sldIdLst><p:sldSz cx="9144000" cy="6858000" type="screen4x3"/>)"
               R"(<p:notesSz cx="6858000" cy="9144000"/></p:presentation>)"},
          {"ppt/_rels/presentation.xml.rels",
           relations(relation("rId1", "slideMaster", "slideMasters/slideMaster1.xml") +
                     relation("rId2", "slide", "slides/slide1.xml"))},
          {"ppt/slideMasters/slideMaster1.xml",
           decl + "<p:sldMaster xmlns:p=\"" + ns_p + "\" xmlns:a=\"" + ns_a + "\" xmlns:r=\"" + ns_r +
               R"("><p:cSld><p:bg><p:bgRef idx="1001"><a:schemeClr val="lt1"/></p:bgRef></p:bg><p:spTree>)" +
               vide +
               R"(</p:spTree></p:cSld><p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink"/>)"
               R"(<p:sldLayoutIdLst><p:sldLayoutId id="2147483649" r:id="rId1"/></p:sldLayoutIdLst></p:sldMaster>)"},
          {"ppt/slideMasters/_rels/slideMaster1.xml.rels",
           relations(relation("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml") +
                     relation("rId2", "theme", "../theme/theme1.xml"))},
          {"ppt/slideLayouts/slideLayout1.xml",
           decl + "<p:sldLayout xmlns:p=\"" + ns_p + "\" xmlns:a=\"" + ns_a + "\" xmlns:r=\"" + ns_r +
               R"(" type="blank"><p:cSld name="Vide"><p:spTree>)" + vide +
               "</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>"},
          {"ppt/slideLayouts/_rels/slideLayout1.xml.rels",
           relations(relation("rId1", "slideMaster", "../slideMasters/slideMaster1.xml"))},
          {"ppt/theme/theme1.xml",
           decl + "<a:theme xmlns:a=\"" + ns_a +
               R"(" name="Office"><a:themeElements><a:clrScheme name="Office">)"
               R"(<a:dk1><a:srgbClr val="000000"/></a:dk1><a:lt1><a:srgbClr val="FFFFFF"/></a:lt1>)"
               R"(<a:dk2><a:srgbClr val="1F497D"/></a:dk2><a:lt2><a:srgbClr val="EEECE1"/></a:lt2>)"
               R"(<a:accent1><a:srgbClr val="4F81BD"/></a:accent1><a:accent2><a:srgbClr val="C0504D"/></a:accent2>)"
               R"(<a:accent3><a:srgbClr val="9BBB59"/></a:accent3><a:accent4><a:srgbClr val="8064A2"/></a:accent4>)"
               R"(<a:accent5><a:srgbClr val="4BACC6"/></a:accent5><a:accent6><a:srgbClr val="F79646"/></a:accent6>)"
               R"(<a:hlink><a:srgbClr val="0000FF"/></a:hlink><a:folHlink><a:srgbClr val="800080"/></a:folHlink>)"
               R"(</a:clrScheme><a:fontScheme name="Office"><a:majorFont>)" +
               polices + "</a:majorFont><a:minorFont>" + polices +
               R"(</a:minorFont></a:fontScheme><a:fmtScheme name="Office"><a:fillStyleLst>)" + plein + plein +
               plein + "</a:fillStyleLst><a:lnStyleLst>" + R"(<a:ln w="9525">)" + plein +
               R"(</a:ln><a:ln w="9525">)" + plein + R"(</a:ln><a:ln w="9525">)" + plein +
               "</a:ln></a:lnStyleLst><a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle>"
               "<a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle>"
               "</a:effectStyleLst><a:bgFillStyleLst>" +
               plein + plein + plein + "</a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>"},
          {"ppt/slides/slide1.xml", diapositive("<a:p/>")},
          {"ppt/slides/_rels/slide1.xml.rels", lien_mise_en_page},
      }));
}

// Lines l1 to ln joined by LF, with no trailing LF; n_lignes(0) is empty.
std::string n_lignes(std::size_t n) {
  std::string t;
  for (std::size_t i = 1; i <= n; ++i) t += (i > 1 ? "\n" : "") + fmt::format("l{}", i);
  return t;
}

// Twenty lines fit on one slide and keep the 11 members. A 21st line adds slide2.xml and its rels
// at the end, for 13 members, and the slide ids, relations and content types grow to match.
TEST(RendrePptx, VingtLignesParDiapositive) {
  const Membres vingt = paquet(rendre_pptx(n_lignes(20)));
  EXPECT_EQ(vingt.size(), 11u);
  std::string paragraphes;
  for (int i = 1; i <= 20; ++i) paragraphes += para(fmt::format("l{}", i));
  EXPECT_EQ(partie(vingt, "ppt/slides/slide1.xml"), diapositive(paragraphes));

  const Membres vingt_et_une = paquet(rendre_pptx(n_lignes(20) + "\nl21 & <fin>\n"));
  // ASSERT here, because the indexed look-ups below need all 13 members.
  ASSERT_EQ(vingt_et_une.size(), 13u);
  EXPECT_EQ(noms(vingt_et_une)[11], "ppt/slides/slide2.xml");
  EXPECT_EQ(noms(vingt_et_une)[12], "ppt/slides/_rels/slide2.xml.rels");
  // The last line is empty (the text ends with LF); a line that escaping empties still gets its run.
  EXPECT_EQ(partie(vingt_et_une, "ppt/slides/slide2.xml"),
            diapositive(para("l21 &amp; &lt;fin&gt;") + "<a:p/>"));
  // A lone form feed is removed by escaping, yet its line still gets a run with empty text. A
  // truly empty line gives <a:p/> instead.
  EXPECT_EQ(partie(paquet(rendre_pptx(std::string("\f", 1))), "ppt/slides/slide1.xml"),
            diapositive(para("")));
  const std::string presentation = partie(vingt_et_une, "ppt/presentation.xml");
  // Slide ids count up from 256, and slide relations start at rId2, after the master's rId1.
  EXPECT_NE(presentation.find(
                R"(<p:sldIdLst><p:sldId id="256" r:id="rId2"/><p:sldId id="257" r:id="rId3"/></p:sldIdLst>)"),
            std::string::npos);
  EXPECT_EQ(partie(vingt_et_une, "ppt/_rels/presentation.xml.rels"),
            relations(relation("rId1", "slideMaster", "slideMasters/slideMaster1.xml") +
                      relation("rId2", "slide", "slides/slide1.xml") +
                      relation("rId3", "slide", "slides/slide2.xml")));
  EXPECT_NE(
      partie(vingt_et_une, "[Content_Types].xml")
          .find(
              R"(<Override PartName="/ppt/slides/slide2.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slide+xml"/></Types>)"),
      std::string::npos);
}

// The text spans two slides and holds one marked substitute, so each format's variable parts are
// exercised. The same input must give the same bytes every time.
TEST(PaquetsOffice, DeuxRendusDuMemeTexteSontIdentiquesAuOctetPres) {
  const std::string texte = "Réunion du 3 mai\n\xEE\x80\x80Marc Petit\xEE\x80\x81 présent\n" + n_lignes(30);
  for (auto rendre : {&rendre_docx, &rendre_xlsx, &rendre_pptx}) {
    const auto premier = rendre(texte);
    const auto second = rendre(texte);
    ASSERT_TRUE(premier && second);
    EXPECT_EQ(*premier, *second);
  }
}

}  // namespace
}  // namespace pseudonymisation
