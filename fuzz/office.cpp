// Word documents and presentations over mutated members of real packages
// (see membres_de_paquet.hpp). The first byte chooses: even, a Word
// document whose main part is the first member; odd, a presentation whose
// slides are the members, numbered 1, 12, 2, 3... so that the number order
// differs from the archive's. The text read is UTF-8 and never longer than
// the XML it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ingestion/textes_office.hpp"
#include "membres_de_paquet.hpp"
#include "unicode/utf8.hpp"

namespace {

using namespace pseudonymisation;

const std::vector<MembreArchive> fixes_docx = {
    {"[Content_Types].xml",
     R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
     R"(<Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" )"
     R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)"},
    {"_rels/.rels",
     R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
     R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
     R"(Target="word/document.xml"/></Relationships>)"}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  if (taille == 0) return 0;
  const bool presentation = (donnees[0] & 1) != 0;
  const std::string_view entree(reinterpret_cast<const char*>(donnees) + 1, taille - 1);
  const std::string paquet =
      presentation ? fuzz::paquet_de_membres(entree, {"ppt/slides/slide1.xml", "ppt/slides/slide12.xml",
                                                      "ppt/slides/slide2.xml", "ppt/slides/slide3.xml"})
                   : fuzz::paquet_de_membres(entree, {"word/document.xml"}, fixes_docx);
  const auto texte = presentation ? texte_pptx(paquet) : texte_docx(paquet);
  // A presentation adds one blank line after each slide.
  if (texte && (texte->size() > entree.size() + 8 || !est_utf8_valide(*texte))) std::abort();
  return 0;
}
