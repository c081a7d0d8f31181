/*
 * Turns a text into a PDF 1.4 file whose only layout is wrapped lines. lignes_pdf composes the
 * text to NFC and wraps it, and rendre_pdf cuts the lines into pages of lignes_par_page_pdf.
 * flux_de_page draws each page's lines, and echapper_pdf maps each character to WinAnsi bytes for
 * a PDF literal string. Objects are first built as strings, then concatenated while their byte
 * offsets are recorded for the cross-reference table.
 */
#include "enveloppe/rendu_pdf.hpp"

#include <array>
#include <span>

#include <fmt/format.h>

#include "enveloppe/lignes.hpp"
#include "ingestion/windows_1252.hpp"
#include "unicode/normalisation.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// The Windows-1252 byte of each character that code page places between 0x80 and 0x9F.
struct OctetWinAnsi {
  char32_t caractere;
  unsigned char octet;
};

// Built once, on first use, from the Windows-1252 decoder; bytes that the code page leaves
// undefined give no entry.
const std::vector<OctetWinAnsi>& octets_80_9f() {
  static const std::vector<OctetWinAnsi> table = [] {
    std::vector<OctetWinAnsi> t;
    for (unsigned octet = 0x80; octet < 0xA0; ++octet) {
      if (const auto c = caractere_windows_1252(static_cast<unsigned char>(octet))) {
        t.push_back({*c, static_cast<unsigned char>(octet)});
      }
    }
    return t;
  }();
  return table;
}

void octal(std::string& sortie, unsigned octet) {
  fmt::format_to(std::back_inserter(sortie), "\\{:03o}", octet);
}

void echapper_caractere(std::string& sortie, char32_t c) {
  // Parentheses and backslash delimit or escape a PDF literal string, so each of them takes a
  // backslash.
  if (c == U'(' || c == U')' || c == U'\\') {
    sortie += '\\';
    sortie += static_cast<char>(c);
  } else if (c >= 0x20 && c <= 0x7E) {
    sortie += static_cast<char>(c);
  } else if (c >= 0xA0 && c <= 0xFF) {
    octal(sortie, static_cast<unsigned>(c));
  } else if (c == U'\t' || c == U'\u2007' || c == U'\u2008' || c == U'\u2009' || c == U'\u200A' ||
             c == U'\u202F' || c == U'\u2060') {
    sortie += ' ';
  } else if (c == U'\u2011') {
    sortie += '-';
  } else if (c == U'\u26A0') {
    sortie += "[!]";
  } else {
    for (const OctetWinAnsi& o : octets_80_9f()) {
      if (o.caractere == c) {
        octal(sortie, o.octet);
        return;
      }
    }
    sortie += '?';
  }
}

std::string flux_de_page(std::span<const std::string> lignes) {
  // Font F1 at 11 points, with the first baseline at x 72, y 720 points. Each later line moves 14
  // points down, so a full page of 48 lines puts its last baseline at 720 − 47 × 14 = 62.
  std::string flux = "BT\n/F1 11 Tf\n72 720 Td\n";
  bool premiere = true;
  for (const std::string& ligne : lignes) {
    if (!premiere) flux += "0 -14 Td\n";
    premiere = false;
    flux += '(';
    flux += echapper_pdf(ligne);
    flux += ") Tj\n";
  }
  flux += "ET\n";
  return flux;
}

}  // namespace

std::vector<std::string> lignes_pdf(std::string_view texte) {
  // Composing first lets a letter and its combining accent become one Latin-1 character that the
  // encoding can show.
  const std::string compose = nfc(texte);
  std::vector<std::string> sortie;
  for (std::string_view ligne : lignes_du_document(compose)) {
    if (ligne.empty()) {
      sortie.emplace_back();
      continue;
    }
    std::string courante;
    std::size_t n = 0;
    std::size_t debut = 0;
    while (true) {
      const std::size_t espace = ligne.find(' ', debut);
      const std::string_view mot =
          ligne.substr(debut, espace == std::string_view::npos ? espace : espace - debut);
      const std::size_t c = nombre_de_caracteres(mot);
      if (n == 0) {
        courante.assign(mot);
        n = c;
      } else if (n + 1 + c > largeur_ligne_pdf) {
        sortie.push_back(std::move(courante));
        courante.assign(mot);
        n = c;
      } else {
        courante += ' ';
        courante += mot;
        n += 1 + c;
      }
      if (espace == std::string_view::npos) break;
      debut = espace + 1;
    }
    if (!courante.empty()) sortie.push_back(std::move(courante));
  }
  if (sortie.empty()) sortie.emplace_back();
  return sortie;
}

std::string echapper_pdf(std::string_view ligne) {
  std::string sortie;
  sortie.reserve(ligne.size() + 8);
  pour_chaque_caractere(ligne, [&](char32_t c, std::size_t, std::size_t) { echapper_caractere(sortie, c); });
  return sortie;
}

std::string rendre_pdf(std::string_view texte) {
  const std::vector<std::string> lignes = lignes_pdf(texte);
  // lignes_pdf never returns an empty vector, so there is at least one page; 100 lines give (100 +
  // 47) / 48 = 3 pages.
  const std::size_t pages = (lignes.size() + lignes_par_page_pdf - 1) / lignes_par_page_pdf;
  // Object numbering: 1 is the catalog and 2 the page tree; page i is object 3 + 2i with its
  // content stream at 4 + 2i, and the font comes last. With 3 pages the font is object 9.
  const std::size_t objet_police = 3 + 2 * pages;

  // Object n is objets[n - 1]; offsets are known only once the file is assembled.
  std::vector<std::string> objets;
  objets.reserve(objet_police);
  objets.emplace_back("<< /Type /Catalog /Pages 2 0 R >>");
  std::string enfants;
  for (std::size_t i = 0; i < pages; ++i) {
    if (i > 0) enfants += ' ';
    fmt::format_to(std::back_inserter(enfants), "{} 0 R", 3 + 2 * i);
  }
  objets.push_back(fmt::format("<< /Type /Pages /Count {} /Kids [{}] >>", pages, enfants));
  const std::span<const std::string> toutes(lignes);
  for (std::size_t i = 0; i < pages; ++i) {
    const std::size_t debut = i * lignes_par_page_pdf;
    objets.push_back(
        fmt::format("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents {} 0 R /Resources << "
                    "/Font << /F1 {} 0 R "
                    ">> >> >>",
                    4 + 2 * i, objet_police));
    const std::string flux =
        flux_de_page(toutes.subspan(debut, std::min(lignes_par_page_pdf, lignes.size() - debut)));
    // /Length is the exact byte count of the stream; flux ends in a newline, so endstream starts
    // its own line.
    objets.push_back(fmt::format("<< /Length {} >>\nstream\n{}endstream", flux.size(), flux));
  }
  objets.emplace_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");

  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> positions;
  positions.reserve(objets.size());
  for (std::size_t n = 1; n <= objets.size(); ++n) {
    positions.push_back(pdf.size());
    const std::string& objet = objets[n - 1];
    fmt::format_to(std::back_inserter(pdf), "{} 0 obj\n", n);
    pdf += objet;
    if (!objet.ends_with('\n')) pdf += '\n';
    pdf += "endobj\n";
  }
  const std::size_t xref = pdf.size();
  // Object 0 is the head of the free list. Each entry is exactly 20 bytes, with the offset padded
  // to ten digits.
  fmt::format_to(std::back_inserter(pdf), "xref\n0 {}\n0000000000 65535 f \n", objets.size() + 1);
  for (const std::size_t position : positions)
    fmt::format_to(std::back_inserter(pdf), "{:010} 00000 n \n", position);
  fmt::format_to(std::back_inserter(pdf), "trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n",
                 objets.size() + 1, xref);
  return pdf;
}

}  // namespace pseudonymisation
