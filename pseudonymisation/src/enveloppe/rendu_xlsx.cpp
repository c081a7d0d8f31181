/*
 * Builds an Excel workbook with a single sheet. Cell A1 holds the heading "texte", and each line
 * of the text fills column A from row 2 down as an inline string, so no shared-string part is
 * written. The workbook, its relation to the sheet and the content types are fixed;
 * archive_livrable packages them and is the only source of failure.
 */
#include <fmt/format.h>

#include "enveloppe/lignes.hpp"
#include "enveloppe/paquets_office.hpp"
#include "enveloppe/parties_ooxml.hpp"

namespace pseudonymisation {

Resultat<std::string> rendre_xlsx(std::string_view texte) {
  std::string feuille = fmt::format(
      "{}<worksheet xmlns=\"{}\"><sheetData><row r=\"1\"><c r=\"A1\" "
      "t=\"inlineStr\"><is><t>texte</t></is></c></row>",
      ooxml::declaration, ooxml::ns_s);
  feuille.reserve(texte.size() * 2 + 256);
  // Row 1 holds the heading, so the first line goes to A2 and the third to A4.
  std::size_t numero = 2;
  for (std::string_view ligne : lignes_du_document(texte)) {
    fmt::format_to(std::back_inserter(feuille),
                   R"(<row r="{0}"><c r="A{0}" t="inlineStr"><is><t xml:space="preserve">)", numero++);
    feuille += echapper_xml(ligne);
    feuille += "</t></is></c></row>";
  }
  feuille += "</sheetData></worksheet>";

  return archive_livrable({
      {"[Content_Types].xml",
       ooxml::types_de_contenu({
           {"/xl/workbook.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"},
           {"/xl/worksheets/sheet1.xml",
            "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"},
       })},
      {"_rels/.rels", ooxml::relations({{"rId1", "officeDocument", "xl/workbook.xml"}})},
      {"xl/workbook.xml",
       fmt::format("{}<workbook xmlns=\"{}\" xmlns:r=\"{}\"><sheets><sheet name=\"Feuille1\" sheetId=\"1\" "
                   "r:id=\"rId1\"/></sheets></workbook>",
                   ooxml::declaration, ooxml::ns_s, ooxml::ns_r)},
      {"xl/_rels/workbook.xml.rels", ooxml::relations({{"rId1", "worksheet", "worksheets/sheet1.xml"}})},
      {"xl/worksheets/sheet1.xml", std::move(feuille)},
  });
}

}  // namespace pseudonymisation
