// What we write, read by the programs our users open it with: LibreOffice for
// the Office packages, pdftotext for the PDF, an XML parser for every part.
// scripts/installer-dependances.sh installs them; a test whose tool is absent
// says so and is skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "enveloppe/rendu_document.hpp"
#include "outils/dossier_temporaire.hpp"
#include "rendu_essai.hpp"
#include "unicode/lignes.hpp"
#include "zip_brut.hpp"

namespace pseudonymisation {
namespace {

using essai::rendu;

namespace fs = std::filesystem;
using outils_test::ecrire_fichier;
using outils_test::lire_fichier;

// Searches each directory of PATH in order and returns the first entry named nom that access()
// reports executable. Empty PATH entries are skipped rather than read as the current directory,
// and an unset PATH yields nullopt, so the test is skipped.
std::optional<fs::path> outil(const std::string& nom) {
  const char* chemin = std::getenv("PATH");
  std::stringstream dossiers(chemin ? chemin : "");
  for (std::string dossier; std::getline(dossiers, dossier, ':');) {
    const fs::path candidat = fs::path(dossier) / nom;
    if (!dossier.empty() && ::access(candidat.c_str(), X_OK) == 0) return candidat;
  }
  return std::nullopt;
}

// Declares outil_<nom> in the test's scope; later lines use it for the tool's full path. When the
// search fails, the test is skipped with the package to install named. The caller supplies the
// closing semicolon.
#define EXIGER_OUTIL(nom, paquet)       \
  const auto outil_##nom = outil(#nom); \
  if (!outil_##nom)                     \
  GTEST_SKIP() << #nom " absent : installez " paquet " (bash scripts/installer-dependances.sh) pour ce test"

// The command's exit status, its output kept beside it for the failure message.
int executer(const std::string& commande, const fs::path& journal) {
  // Both stdout and stderr go to the journal file, which each run overwrites. Callers compare the
  // result of std::system to 0, so a nonzero exit or a shell that could not run counts as failure.
  return std::system((commande + " > '" + journal.string() + "' 2>&1").c_str());
}

// Line by line, white space aside: a reader lays out spaces and blank lines its own way.
std::string lignes_compactes(const std::string& texte) {
  std::string lignes;
  // Example: " a b\n\n\tc" compacts to "ab\nc\n". Spaces, tabs and form feeds go, lines left empty
  // are dropped, and every kept line ends with one LF.
  for (std::string_view ligne : lignes_du_texte(texte)) {
    std::string compacte;
    for (std::size_t i = 0; i < ligne.size(); ++i) {
      if (ligne[i] == ' ' || ligne[i] == '\t' || ligne[i] == '\f') continue;
      // This two-byte sequence is dropped whole: ++i skips its second byte before the loop's own
      // increment.
      if (ligne.substr(i).starts_with("\xC2\xA0")) {
        ++i;
        continue;
      }
      compacte += ligne[i];
    }
    if (!compacte.empty()) lignes += compacte + "\n";
  }
  return lignes;
}

std::string texte_essai() {
  std::string texte =
      "Madame Chloé Lefèvre-Dubois, née le 3 mai,\n"
      "« l’acte » du notaire : 1 250,50 € — “cité”…\n"
      "\n"
      "Œuvre, garçon, naïve ; a < b & c > d\n"
      "Émoji 😀 et espace\u00a0insécable\n";
  for (int i = 6; i <= 25; ++i) texte += fmt::format("Ligne {} de la note\n", i);
  return texte + "Fin";
}

TEST(Consommateurs, LibreOfficeOuvreChaquePaquetEtEnLitNotreTexte) {
  EXIGER_OUTIL(soffice, "libreoffice-writer-nogui, libreoffice-calc-nogui et libreoffice-impress-nogui");
  EXIGER_OUTIL(pdftotext, "poppler-utils");
  outils_test::DossierTemporaire dossier("libreoffice");
  const std::string texte = texte_essai();
  // Only the docx rendering is given a substitute, yet all three are expected to read back as the
  // same plain text.
  ecrire_fichier(dossier / "texte.docx", rendu(texte, FormatSource::Docx, {"Chloé Lefèvre-Dubois"}));
  ecrire_fichier(dossier / "classeur.xlsx", rendu(texte, FormatSource::Xlsx));
  ecrire_fichier(dossier / "diapos.pptx", rendu(texte, FormatSource::Pptx));

  // One start of LibreOffice for the three, with a profile of its own.
  const fs::path sorties = dossier / "pdf";
  // Paths are single-quoted for the shell. The PDFs land in sorties under each input's base name,
  // which the loop below relies on.
  const std::string commande = fmt::format(
      "cd '{0}' && '{1}' -env:UserInstallation=file://{0}/profil --headless --norestore --convert-to pdf "
      "--outdir '{2}' texte.docx classeur.xlsx diapos.pptx",
      dossier.chemin().string(), outil_soffice->string(), sorties.string());
  // A nonzero status ends the test, with the conversion log in the failure message.
  ASSERT_EQ(executer(commande, dossier / "soffice.log"), 0) << lire_fichier(dossier / "soffice.log");

  // Computed once: all three PDFs must yield the same compacted lines as the source text.
  const std::string attendu = lignes_compactes(texte);
  for (const char* nom : {"texte", "classeur", "diapos"}) {
    SCOPED_TRACE(nom);
    const fs::path pdf = sorties / (std::string(nom) + ".pdf");
    ASSERT_TRUE(fs::exists(pdf)) << lire_fichier(dossier / "soffice.log");
    const fs::path txt = dossier / (std::string(nom) + ".txt");
    // pdftotext writes the extracted text in UTF-8 beside the PDFs; a nonzero status ends the
    // whole test, not just this iteration.
    ASSERT_EQ(executer(fmt::format("'{}' -enc UTF-8 '{}' '{}'", outil_pdftotext->string(), pdf.string(),
                                   txt.string()),
                       dossier / "pdftotext.log"),
              0);
    // The sheet's header cell comes first.
    EXPECT_EQ(lignes_compactes(lire_fichier(txt)),
              (std::string(nom) == "classeur" ? "texte\n" : "") + attendu);
  }
}

// Checks the PDF writer on its own. The expected text reads 😀 and 漢 back as "?" and ⚠ as "[!]".
// The 95 x's, the words and the 80 y's come back wrapped onto three lines.
TEST(Consommateurs, PdftotextLitNotrePdf) {
  EXIGER_OUTIL(pdftotext, "poppler-utils");
  outils_test::DossierTemporaire dossier("pdftotext");
  std::string texte = "(voir § 3) Œuvre — 10 €, « l’acte », naïve\nÉmoji 😀 漢 ⚠ fin\n\n";
  for (int i = 1; i <= 60; ++i) texte += fmt::format("ligne {} é\n", i);
  texte += std::string(95, 'x') + " mots repliés " + std::string(80, 'y');
  ecrire_fichier(dossier / "note.pdf", rendu(texte, FormatSource::Pdf));
  ASSERT_EQ(executer(fmt::format("'{}' -enc UTF-8 '{}' '{}'", outil_pdftotext->string(),
                                 (dossier / "note.pdf").string(), (dossier / "note.txt").string()),
                     dossier / "pdftotext.log"),
            0)
      << lire_fichier(dossier / "pdftotext.log");
  // Built the same way as the input but already compacted: no spaces, and the long last line split
  // after the x's and before the y's.
  std::string attendu = "(voir§3)Œuvre—10€,«l’acte»,naïve\nÉmoji??[!]fin\n";
  for (int i = 1; i <= 60; ++i) attendu += fmt::format("ligne{}é\n", i);
  attendu += std::string(95, 'x') + "\nmotsrepliés\n" + std::string(80, 'y') + "\n";
  EXPECT_EQ(lignes_compactes(lire_fichier(dossier / "note.txt")), attendu);
}

// Each XML part of the three Office packages, plus the Xml rendering, must parse. The text holds
// characters XML 1.0 forbids and an unpaired marker, so only the writers' escaping lets these
// parts parse.
TEST(Consommateurs, UnParseurXmlAccepteChaquePartie) {
  EXIGER_OUTIL(xmllint, "libxml2-utils");
  outils_test::DossierTemporaire dossier("xmllint");
  // Everything XML 1.0 forbids, a marker left unpaired, and markup signs.
  const std::string texte = std::string("a\0b\x01\x1F\x7F", 6) +
                            " \xEF\xBF\xBE\xEF\xBF\xBF < & > \" ' \xEE\x80\x80\n" +
                            "\xEE\x80\x81 ]]> <![CDATA[ x ]] \r\n\t😀";
  std::string fichiers;
  int n = 0;
  for (const FormatSource format : {FormatSource::Docx, FormatSource::Xlsx, FormatSource::Pptx}) {
    for (const auto& e : essai::lire_archive_brute(rendu(texte, format, {"Chloé"})).entrees) {
      // The running counter prefixes each file name, because parts of different packages share
      // base names such as .rels or [Content_Types].xml.
      const fs::path partie = dossier / fmt::format("{}-{}.xml", n++, fs::path(e.nom).filename().string());
      ecrire_fichier(partie, essai::inflate_brut(e.donnees, e.taille));
      fichiers += " '" + partie.string() + "'";
    }
  }
  ecrire_fichier(dossier / "document.xml", rendu(texte, FormatSource::Xml));
  fichiers += " '" + (dossier / "document.xml").string() + "'";
  // xmllint parses all the files in one run and exits nonzero if any is not well-formed. --noout
  // keeps the parsed trees out of the log.
  EXPECT_EQ(
      executer(fmt::format("'{}' --noout{}", outil_xmllint->string(), fichiers), dossier / "xmllint.log"), 0)
      << lire_fichier(dossier / "xmllint.log");
}

}  // namespace
}  // namespace pseudonymisation
