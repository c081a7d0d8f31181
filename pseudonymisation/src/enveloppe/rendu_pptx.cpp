/*
 * Builds a PowerPoint copy from scratch: the text's lines are cut into slides of twenty, and each
 * slide holds one text box with one paragraph per line. rendre_pptx assembles the package parts:
 * the presentation with its slide list, then one slide master, one blank layout and one theme
 * shared by every slide. Each slide also gets its XML and a relation to the layout. The
 * content-type overrides, the slide list and the presentation's relations grow in the same loop,
 * so slide n, its id and its relation id stay in step.
 */
#include <algorithm>
#include <span>

#include <fmt/format.h>

#include "enveloppe/lignes.hpp"
#include "enveloppe/paquets_office.hpp"
#include "enveloppe/parties_ooxml.hpp"

namespace pseudonymisation {

namespace {

constexpr std::size_t lignes_par_diapositive = 20;

// The group properties that open each shape tree here, used empty by the master, the layout and
// every slide.
constexpr std::string_view arbre_vide =
    R"(<p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>)";

// Leaves the root tag open so the caller can add its attributes or the closing '>'; mise_en_page
// adds type="blank" there.
std::string racine_p(std::string_view element) {
  return fmt::format(R"({}<{} xmlns:p="{}" xmlns:a="{}" xmlns:r="{}")", ooxml::declaration, element,
                     ooxml::ns_p, ooxml::ns_a, ooxml::ns_r);
}

// The color map ties bg1, tx1 and the other slots to the theme's scheme colours, and the single
// layout entry uses rId1, which the master's relations part points at slideLayout1.
std::string masque() {
  return racine_p("p:sldMaster") +
         fmt::format(
             R"(><p:cSld><p:bg><p:bgRef idx="1001"><a:schemeClr val="lt1"/></p:bgRef></p:bg><p:spTree>{}</p:spTree></p:cSld>)"
             R"(<p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink"/>)"
             R"(<p:sldLayoutIdLst><p:sldLayoutId id="2147483649" r:id="rId1"/></p:sldLayoutIdLst></p:sldMaster>)",
             arbre_vide);
}

std::string mise_en_page() {
  return racine_p("p:sldLayout") +
         fmt::format(
             R"( type="blank"><p:cSld name="Vide"><p:spTree>{}</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>)",
             arbre_vide);
}

std::string theme() {
  // Twelve scheme colours, each written as an element named after its slot, e.g. <a:dk1><a:srgbClr
  // val="000000"/></a:dk1>.
  std::string couleurs = R"(<a:clrScheme name="Office">)";
  static constexpr std::pair<std::string_view, std::string_view> palette[] = {
      {"dk1", "000000"},     {"lt1", "FFFFFF"},     {"dk2", "1F497D"},     {"lt2", "EEECE1"},
      {"accent1", "4F81BD"}, {"accent2", "C0504D"}, {"accent3", "9BBB59"}, {"accent4", "8064A2"},
      {"accent5", "4BACC6"}, {"accent6", "F79646"}, {"hlink", "0000FF"},   {"folHlink", "800080"},
  };
  for (const auto& [nom, valeur] : palette) {
    couleurs += fmt::format(R"(<a:{0}><a:srgbClr val="{1}"/></a:{0}>)", nom, valeur);
  }
  couleurs += "</a:clrScheme>";

  constexpr std::string_view polices =
      R"(<a:latin typeface="Calibri"/><a:ea typeface=""/><a:cs typeface=""/>)";
  constexpr std::string_view plein = R"(<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>)";
  // Each style list of the format scheme gets three identical entries.
  const auto trois = [](std::string_view x) { return fmt::format("{0}{0}{0}", x); };
  return fmt::format(
      R"({}<a:theme xmlns:a="{}" name="Office"><a:themeElements>{})"
      R"(<a:fontScheme name="Office"><a:majorFont>{}</a:majorFont><a:minorFont>{}</a:minorFont></a:fontScheme>)"
      R"(<a:fmtScheme name="Office"><a:fillStyleLst>{}</a:fillStyleLst><a:lnStyleLst>{}</a:lnStyleLst>)"
      R"(<a:effectStyleLst>{}</a:effectStyleLst><a:bgFillStyleLst>{}</a:bgFillStyleLst></a:fmtScheme>)"
      R"(</a:themeElements></a:theme>)",
      ooxml::declaration, ooxml::ns_a, couleurs, polices, polices, trois(plein),
      trois(fmt::format(R"(<a:ln w="9525">{}</a:ln>)", plein)),
      trois("<a:effectStyle><a:effectLst/></a:effectStyle>"), trois(plein));
}

// The test is made before escaping: a line of characters that escaping drops
// still gets a full paragraph.
void paragraphe_pptx(std::string& xml, std::string_view ligne) {
  if (ligne.empty()) {
    xml += "<a:p/>";
    return;
  }
  // Each non-empty line becomes one run at sz 1400, which is 14 points, since DrawingML sizes are
  // in hundredths of a point.
  xml += R"(<a:p><a:r><a:rPr lang="fr-FR" sz="1400"/><a:t>)";
  xml += echapper_xml(ligne);
  xml += "</a:t></a:r></a:p>";
}

std::string diapositive(std::span<const std::string_view> lignes) {
  std::string xml = racine_p("p:sld");
  xml += fmt::format(
      R"(><p:cSld><p:spTree>{}<p:sp><p:nvSpPr><p:cNvPr id="2" name="Texte"/><p:cNvSpPr txBox="1"/><p:nvPr/></p:nvSpPr>)"
      R"(<p:spPr><a:xfrm><a:off x="457200" y="365125"/><a:ext cx="8229600" cy="6096000"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></p:spPr>)"
      R"(<p:txBody><a:bodyPr wrap="square"/><a:lstStyle/>)",
      arbre_vide);
  for (std::string_view ligne : lignes) paragraphe_pptx(xml, ligne);
  xml += "</p:txBody></p:sp></p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>";
  return xml;
}

}  // namespace

Resultat<std::string> rendre_pptx(std::string_view texte) {
  const std::vector<std::string_view> lignes = lignes_du_document(texte);
  // Ceiling division: 45 lines give (45 + 19) / 20 = 3 slides.
  const std::size_t diapositives = (lignes.size() + lignes_par_diapositive - 1) / lignes_par_diapositive;

  std::vector<std::pair<std::string, std::string_view>> surcharges = {
      {"/ppt/presentation.xml",
       "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"},
      {"/ppt/slideMasters/slideMaster1.xml",
       "application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml"},
      {"/ppt/slideLayouts/slideLayout1.xml",
       "application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml"},
      {"/ppt/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml"},
  };
  std::string presentation = fmt::format(
      R"({}<p:presentation xmlns:p="{}" xmlns:r="{}"><p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rId1"/></p:sldMasterIdLst><p:sldIdLst>)",
      ooxml::declaration, ooxml::ns_p, ooxml::ns_r);
  std::vector<ooxml::Relation> liens = {{"rId1", "slideMaster", "slideMasters/slideMaster1.xml"}};
  for (std::size_t n = 1; n <= diapositives; ++n) {
    surcharges.emplace_back(fmt::format("/ppt/slides/slide{}.xml", n),
                            "application/vnd.openxmlformats-officedocument.presentationml.slide+xml");
    // Slide ids start at 256, and relation ids start at rId2 because rId1 is the master; slide 3
    // gets id 258 and rId4.
    fmt::format_to(std::back_inserter(presentation), R"(<p:sldId id="{}" r:id="rId{}"/>)", n + 255, n + 1);
    liens.push_back({fmt::format("rId{}", n + 1), "slide", fmt::format("slides/slide{}.xml", n)});
  }
  presentation +=
      R"(</p:sldIdLst><p:sldSz cx="9144000" cy="6858000" type="screen4x3"/><p:notesSz cx="6858000" cy="9144000"/></p:presentation>)";

  std::vector<MembreArchive> membres = {
      {"[Content_Types].xml", ooxml::types_de_contenu(surcharges)},
      {"_rels/.rels", ooxml::relations({{"rId1", "officeDocument", "ppt/presentation.xml"}})},
      {"ppt/presentation.xml", std::move(presentation)},
      {"ppt/_rels/presentation.xml.rels", ooxml::relations(liens)},
      {"ppt/slideMasters/slideMaster1.xml", masque()},
      {"ppt/slideMasters/_rels/slideMaster1.xml.rels",
       ooxml::relations({{"rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"},
                         {"rId2", "theme", "../theme/theme1.xml"}})},
      {"ppt/slideLayouts/slideLayout1.xml", mise_en_page()},
      {"ppt/slideLayouts/_rels/slideLayout1.xml.rels",
       ooxml::relations({{"rId1", "slideMaster", "../slideMasters/slideMaster1.xml"}})},
      {"ppt/theme/theme1.xml", theme()},
  };
  const std::span<const std::string_view> toutes(lignes);
  for (std::size_t n = 1; n <= diapositives; ++n) {
    const std::size_t debut = (n - 1) * lignes_par_diapositive;
    membres.push_back(
        {fmt::format("ppt/slides/slide{}.xml", n),
         diapositive(toutes.subspan(debut, std::min(lignes_par_diapositive, lignes.size() - debut)))});
    // Each slide's only relation points to the shared layout, which itself points back to the
    // master.
    membres.push_back({fmt::format("ppt/slides/_rels/slide{}.xml.rels", n),
                       ooxml::relations({{"rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"}})});
  }
  // Packaging is the only step here that can fail.
  return archive_livrable(membres);
}

}  // namespace pseudonymisation
