#include "enveloppe/rendu_pdf.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

namespace pseudonymisation {
namespace {

TEST(RendrePdf, TexteVideUnePageExacte) {
  const std::string attendu =
      "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Count 1 /Kids [3 0 R] >>\nendobj\n"
      "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << "
      "/F1 5 0 "
      "R >> >> >>\nendobj\n"
      "4 0 obj\n<< /Length 32 >>\nstream\nBT\n/F1 11 Tf\n72 720 Td\n() Tj\nET\nendstream\nendobj\n"
      "5 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>\nendobj\n"
      "xref\n0 6\n0000000000 65535 f \n0000000015 00000 n \n0000000064 00000 n \n0000000121 00000 n \n"
      "0000000247 00000 n \n0000000328 00000 n \n"
      "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n425\n%%EOF\n";
  EXPECT_EQ(rendre_pdf(""), attendu);
  EXPECT_EQ(attendu.size(), 608u);
}

// Each xref entry points at its "n 0 obj" line and startxref at "xref"; the
// page tree lists every page; only the comment after the version is not ASCII.
void verifier_structure(const std::string& pdf, std::size_t pages) {
  const std::size_t objets = 2 * pages + 3;
  const std::size_t xref = pdf.rfind("\nxref\n") + 1;
  ASSERT_NE(xref, 0u);
  EXPECT_NE(pdf.find(fmt::format("startxref\n{}\n%%EOF\n", xref)), std::string::npos);
  EXPECT_EQ(pdf.substr(xref, 5 + fmt::format("0 {}\n", objets + 1).size()),
            fmt::format("xref\n0 {}\n", objets + 1));
  const std::size_t entrees = pdf.find("0000000000 65535 f \n", xref) + 20;
  for (std::size_t n = 1; n <= objets; ++n) {
    const std::string entree = pdf.substr(entrees + (n - 1) * 20, 20);
    ASSERT_TRUE(entree.ends_with(" 00000 n \n")) << entree;
    const std::size_t position = std::stoul(entree.substr(0, 10));
    EXPECT_EQ(pdf.substr(position, fmt::format("{} 0 obj\n", n).size()), fmt::format("{} 0 obj\n", n));
  }
  std::string enfants;
  for (std::size_t i = 0; i < pages; ++i) enfants += fmt::format("{}{} 0 R", i ? " " : "", 3 + 2 * i);
  EXPECT_NE(pdf.find(fmt::format("<< /Type /Pages /Count {} /Kids [{}] >>", pages, enfants)),
            std::string::npos);
  EXPECT_NE(pdf.find(fmt::format("{} 0 obj\n<< /Type /Font", objets)), std::string::npos);
  EXPECT_NE(pdf.find(fmt::format("/Size {} /Root", objets + 1)), std::string::npos);
  for (std::size_t i = 15; i < pdf.size(); ++i) ASSERT_LT(static_cast<unsigned char>(pdf[i]), 0x80) << i;
}

TEST(RendrePdf, QuaranteHuitLignesParPageEtRenvoisExacts) {
  std::string quarante_huit;
  for (int i = 1; i <= 48; ++i) quarante_huit += fmt::format("{}ligne {} é", i > 1 ? "\n" : "", i);
  const std::string une_page = rendre_pdf(quarante_huit);
  verifier_structure(une_page, 1);
  // Each line 14 points below the previous one: 47 moves on the page.
  std::size_t deplacements = 0;
  for (std::size_t p = une_page.find("0 -14 Td\n"); p != std::string::npos;
       p = une_page.find("0 -14 Td\n", p + 1))
    ++deplacements;
  EXPECT_EQ(deplacements, 47u);

  const std::string deux_pages = rendre_pdf(quarante_huit + "\n(49)");
  verifier_structure(deux_pages, 2);
  EXPECT_NE(deux_pages.find(
                "6 0 obj\n<< /Length 38 >>\nstream\nBT\n/F1 11 Tf\n72 720 Td\n(\\(49\\)) Tj\nET\nendstream"),
            std::string::npos);
  EXPECT_NE(deux_pages.find("/Contents 6 0 R /Resources << /Font << /F1 7 0 R"), std::string::npos);
  EXPECT_EQ(rendre_pdf(quarante_huit), une_page);
}

std::string repete(const std::string& mot, std::size_t fois, const std::string& entre = " ") {
  std::string t;
  for (std::size_t i = 0; i < fois; ++i) t += (i ? entre : "") + mot;
  return t;
}

TEST(LignesPdf, CoupuresAuxEspaces) {
  struct Cas {
    std::string texte;
    std::vector<std::string> lignes;
  };
  const std::string neuf = "abcdefghi";
  const std::vector<Cas> cas = {
      {"", {""}},
      {"a\n\nb\n", {"a", "", "b", ""}},
      // Ten words of nine: the tenth would make 99 characters.
      {repete(neuf, 10), {repete(neuf, 9), neuf}},
      {std::string(120, 'x'), {std::string(120, 'x')}},
      {"court " + std::string(120, 'x') + " fin", {"court", std::string(120, 'x'), "fin"}},
      // Exactly 90 characters stay on one line.
      {std::string(45, 'a') + " " + std::string(44, 'b'),
       {std::string(45, 'a') + " " + std::string(44, 'b')}},
      {std::string(45, 'a') + " " + std::string(45, 'b'), {std::string(45, 'a'), std::string(45, 'b')}},
      // Leading spaces dropped, inner and trailing ones kept; a line of spaces gives nothing.
      {"  a  b  ", {"a  b  "}},
      {"   ", {""}},
      {"x\n   \ny", {"x", "y"}},
  };
  for (const Cas& c : cas) EXPECT_EQ(lignes_pdf(c.texte), c.lignes) << c.texte;

  // Counted in characters after NFC: 88 é, a space and a letter make 90.
  std::string accents;
  for (int i = 0; i < 88; ++i) accents += "e\xCC\x81";  // decomposed é
  EXPECT_EQ(lignes_pdf(accents + " z"), std::vector<std::string>{repete("é", 88, "") + " z"});
  EXPECT_EQ(lignes_pdf(accents + "é z"), (std::vector<std::string>{repete("é", 89, ""), "z"}));
}

TEST(EchapperPdf, WinAnsiOctalEtRemplacements) {
  struct Cas {
    std::string ligne;
    std::string attendu;
  };
  const std::vector<Cas> cas = {
      {"(voir § 3)", "\\(voir \\247 3\\)"},
      {"a\\b", "a\\\\b"},
      {"Œuvre — 10 €", "\\214uvre \\227 10 \\200"},
      {"l’acte “cité” – … • ™ Ÿ ƒ", "l\\222acte \\223cit\\351\\224 \\226 \\205 \\225 \\231 \\237 \\203"},
      {"\xC2\xA0\xC3\xBF", "\\240\\377"},
      {"a\tb\u2007c\u2008d\u2009e\u200Af\u202Fg\u2060h", "a b c d e f g h"},
      {"non\u2011sécable", "non-s\\351cable"},
      {"\u26A0 rétabli", "[!] r\\351tabli"},
      {"漢 😀 \x7F \xC2\x85 \x01 \r", "? ? ? ? ? ?"},
      {"e\xCC\x81", "e?"},  // echapper_pdf alone does not compose
  };
  for (const Cas& c : cas) EXPECT_EQ(echapper_pdf(c.ligne), c.attendu) << c.ligne;
  // Composition comes first in the rendering.
  EXPECT_NE(rendre_pdf("e\xCC\x81").find("(\\351) Tj"), std::string::npos);
}

}  // namespace
}  // namespace pseudonymisation
