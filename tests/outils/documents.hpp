// Small source documents built in memory by the tests and the benchmarks:
// ZIP archives (libzip), xlsx workbooks over them, and hand-written PDFs.
#pragma once

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace outils_test {

using Membres = std::vector<std::pair<std::string, std::string>>;

// The members in the given order; `stocker` leaves them uncompressed.
inline std::string archive_zip(const Membres& membres, bool stocker = false) {
  // The archive is written into an empty, growable memory buffer: ZIP_TRUNCATE opens it as a new
  // archive, and a failure of either step throws before anything is added.
  zip_error_t erreur;
  zip_error_init(&erreur);
  zip_source_t* tampon = zip_source_buffer_create(nullptr, 0, 0, &erreur);
  zip_t* archive = tampon ? zip_open_from_source(tampon, ZIP_TRUNCATE, &erreur) : nullptr;
  if (archive == nullptr) throw std::runtime_error("archive_zip : ouverture");
  // An extra reference is taken because zip_close releases the source the archive was opened on;
  // without it the finished bytes could not be read back after closing.
  zip_source_keep(tampon);
  for (const auto& [nom, contenu] : membres) {
    zip_source_t* source = zip_source_buffer(archive, contenu.data(), contenu.size(), 0);
    // A null source turns into the index -1, so the single check below covers a failure to make
    // the source and a failure to add it.
    const zip_int64_t indice = source ? zip_file_add(archive, nom.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (indice < 0) throw std::runtime_error("archive_zip : ajout de " + nom);
    // Deflate runs at level 6, and storing uses level 0. The setting is made per member, right
    // after each one is added.
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(indice),
                             stocker ? ZIP_CM_STORE : ZIP_CM_DEFLATE, stocker ? 0 : 6);
  }
  // The archive's bytes reach the buffer only when it is closed, so every error in writing it out
  // surfaces here.
  if (zip_close(archive) != 0) throw std::runtime_error("archive_zip : fermeture");
  std::string octets;
  // The size comes from seeking to the end, and then the whole buffer is read from the start. If
  // the buffer cannot be opened, the empty string is returned.
  if (zip_source_open(tampon) == 0) {
    zip_source_seek(tampon, 0, SEEK_END);
    octets.resize(static_cast<std::size_t>(zip_source_tell(tampon)));
    zip_source_seek(tampon, 0, SEEK_SET);
    zip_source_read(tampon, octets.data(), octets.size());
    zip_source_close(tampon);
  }
  // Drops the reference kept above, which frees the buffer.
  zip_source_free(tampon);
  return octets;
}

struct FeuilleXlsx {
  std::string nom;
  // Inserted as-is between the sheetData tags, and the name is likewise written unescaped into
  // workbook.xml.
  std::string donnees;  // the content of <sheetData>
};

// A workbook laid out as spreadsheet programs write it; `partages` are the
// shared strings (none: no shared-strings part). `inverser` lists the sheets'
// parts in reverse archive order and numbers them backwards, so that only the
// workbook's order tells the sheets' order.
inline Membres membres_xlsx(const std::vector<FeuilleXlsx>& feuilles,
                            const std::vector<std::string>& partages, bool inverser = false) {
  const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::string classeur = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook xmlns=\"" +
                         ns + "\" xmlns:r=\"" + rel + "\"><sheets>";
  std::string liens =
      "<?xml version=\"1.0\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  Membres parties;
  for (std::size_t i = 0; i < feuilles.size(); ++i) {
    // With three sheets and `inverser`, the first sheet gets sheet3.xml and the third gets
    // sheet1.xml. Without it, sheet i gets sheet{i+1}.xml.
    const std::size_t numero = inverser ? feuilles.size() - i : i + 1;
    // sheetId and the rIdF{i} relationship follow workbook order in every case. The relationship
    // alone ties each listed sheet to its part file.
    classeur += fmt::format("<sheet name=\"{}\" sheetId=\"{}\" r:id=\"rIdF{}\"/>", feuilles[i].nom, i + 1, i);
    liens +=
        fmt::format("<Relationship Id=\"rIdF{}\" Type=\"{}/worksheet\" Target=\"worksheets/sheet{}.xml\"/>",
                    i, rel, numero);
    parties.emplace_back(fmt::format("xl/worksheets/sheet{}.xml", numero),
                         "<?xml version=\"1.0\"?><worksheet xmlns=\"" + ns + "\" xmlns:r=\"" + rel +
                             "\"><sheetData>" + feuilles[i].donnees + "</sheetData></worksheet>");
  }
  classeur += "</sheets></workbook>";
  if (!partages.empty()) {
    // Unlike the sheets' relative targets, this target is absolute.
    liens +=
        "<Relationship Id=\"rIdP\" Type=\"" + rel + "/sharedStrings\" Target=\"/xl/sharedStrings.xml\"/>";
  }
  liens += "</Relationships>";
  // With sheets A and B, A gets sheet2.xml and B gets sheet1.xml. After reversal the archive holds
  // sheet1 (B) before sheet2 (A), so only workbook.xml puts A first.
  if (inverser) std::reverse(parties.begin(), parties.end());

  Membres membres{
      {"[Content_Types].xml",
       "<?xml version=\"1.0\"?><Types "
       "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
      {"_rels/.rels",
       "<?xml version=\"1.0\"?><Relationships "
       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
       "Id=\"rId1\" Type=\"" +
           rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", classeur},
      {"xl/_rels/workbook.xml.rels", liens},
  };
  // The sheet parts follow the four fixed members, and the shared-strings part comes last.
  for (auto& partie : parties) membres.push_back(std::move(partie));
  if (!partages.empty()) {
    std::string sst = "<?xml version=\"1.0\"?><sst xmlns=\"" + ns + "\">";
    // Strings are not XML-escaped. xml:space keeps their leading and trailing spaces.
    for (const std::string& s : partages) sst += "<si><t xml:space=\"preserve\">" + s + "</t></si>";
    membres.emplace_back("xl/sharedStrings.xml", sst + "</sst>");
  }
  return membres;
}

inline std::string classeur_xlsx(const std::vector<FeuilleXlsx>& feuilles,
                                 const std::vector<std::string>& partages, bool inverser = false) {
  return archive_zip(membres_xlsx(feuilles, partages, inverser));
}

// A PDF of one text line per entry, Helvetica in WinAnsi (characters up to
// U+00FF), each page's content stream uncompressed; the cross-reference table
// is exact.
inline std::string pdf_minimal(const std::vector<std::vector<std::u32string>>& pages) {
  std::vector<std::string> objets;  // object n is objets[n - 1]
  const std::size_t nombre_pages = pages.size();
  // 1 catalogue, 2 page tree, 3 font, then for each page: page, content.
  objets.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  std::string enfants;
  // Page p (from 0) is object 4+2p and its content is object 5+2p. For example, two pages give
  // kids "4 0 R 6 0 R" and contents 5 and 7.
  for (std::size_t p = 0; p < nombre_pages; ++p) enfants += fmt::format("{} 0 R ", 4 + 2 * p);
  objets.push_back(fmt::format("<< /Type /Pages /Kids [{}] /Count {} >>", enfants, nombre_pages));
  objets.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  for (std::size_t p = 0; p < nombre_pages; ++p) {
    // Sets font F1 at 11 points with a 14-point leading, starting near the top-left of the A4
    // MediaBox below.
    std::string flux = "BT /F1 11 Tf 14 TL 56 790 Td\n";
    for (const std::u32string& ligne : pages[p]) {
      flux += '(';
      for (const char32_t c : ligne) {
        // Parentheses and backslashes delimit PDF string literals, so they are escaped.
        if (c == U'(' || c == U')' || c == U'\\') {
          flux += '\\';
          flux += static_cast<char>(c);
        } else if (c < 0x80) {
          flux += static_cast<char>(c);
        } else {
          // Only the low byte is written, as a three-digit octal escape: é (U+00E9) becomes \351.
          flux += fmt::format("\\{:03o}", static_cast<unsigned>(c & 0xFF));
        }
      }
      // Tj shows the line, and T* moves down by the leading to the next line.
      flux += ") Tj T*\n";
    }
    flux += "ET";
    objets.push_back(fmt::format(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
        "/Contents {} 0 R >>",
        5 + 2 * p));
    // /Length is the byte count of `flux`, which holds only single-byte characters.
    objets.push_back(fmt::format("<< /Length {} >>\nstream\n{}\nendstream", flux.size(), flux));
  }
  // The second line holds bytes above 0x7F, which marks the file as binary.
  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < objets.size(); ++i) {
    // Each object's byte offset is recorded for the cross-reference table.
    positions.push_back(pdf.size());
    pdf += fmt::format("{} 0 obj\n{}\nendobj\n", i + 1, objets[i]);
  }
  const std::size_t xref = pdf.size();
  // Entry 0 is the required free entry, hence objects + 1 entries.
  pdf += fmt::format("xref\n0 {}\n0000000000 65535 f \n", objets.size() + 1);
  // Each entry is exactly 20 bytes: a 10-digit offset, generation 00000, "n", a space and a line
  // feed.
  for (const std::size_t position : positions) pdf += fmt::format("{:010} 00000 n \n", position);
  // startxref gives the byte offset of the "xref" keyword.
  pdf += fmt::format("trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n", objets.size() + 1, xref);
  return pdf;
}

}  // namespace outils_test
