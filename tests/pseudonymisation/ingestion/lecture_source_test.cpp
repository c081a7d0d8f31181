/*
 * Checks lire_source and extraire_texte end to end. A path is judged first by its extension, then
 * by what it points to and its size. Accepted bytes become normalised text split into segments,
 * with a fingerprint of the raw bytes, a format and, for tables, column descriptions. Each
 * LectureSource test works in its own empty temporary directory, created in SetUp and removed in
 * TearDown. DocumentsReels instead shares, across the suite, files converted by pandoc from one
 * Markdown letter. Refusals are checked by their full message, so any change of wording shows
 * here.
 */
#include "ingestion/lecture_source.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "modele/empreinte.hpp"
#include "outils/documents.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace pseudonymisation {
namespace {

namespace fs = std::filesystem;

// Gives each test a private directory under the system temporary directory and a helper that
// writes files into it.
class LectureSource : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random seed and the test name keep tests and repeated runs apart. remove_all first
    // clears anything left by an interrupted earlier run.
    dossier_ = fs::temp_directory_path() /
               ("lecture_source_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dossier_);
    fs::create_directories(dossier_);
  }
  void TearDown() override { fs::remove_all(dossier_); }

  // Binary mode keeps "\r\n" as written, so the reader sees the raw bytes. The temporary ofstream
  // is flushed and closed at the end of the statement, before the path is returned.
  fs::path ecrire(const std::string& nom, std::string_view octets) const {
    const fs::path chemin = dossier_ / nom;
    std::ofstream(chemin, std::ios::binary).write(octets.data(), static_cast<std::streamsize>(octets.size()));
    return chemin;
  }

  fs::path dossier_;
};

// None of these paths exists, yet each is refused as an unsupported format rather than as
// unreadable: the extension is judged before any opening. The message gives the extension
// lower-cased and without its dot. "rapport.ODT" gives "odt" and "archive.tar.GZ" gives only "gz".
// ".profile" and "point." have an empty extension, like a name with no dot.
TEST_F(LectureSource, ExtensionNonPriseEnChargeAvantToutAccesAuFichier) {
  for (const auto& [nom, extension] : {std::pair{"rapport.ODT", "odt"},
                                       {"sans_extension", ""},
                                       {".profile", ""},
                                       {"archive.tar.GZ", "gz"},
                                       {"point.", ""}}) {
    const fs::path chemin = dossier_ / nom;  // never created
    const auto refus = lire_source(chemin);
    ASSERT_FALSE(refus) << nom;
    EXPECT_EQ(refus.error().variante(), VarianteErreur::FormatNonSupporte);
    EXPECT_EQ(refus.error().message(), "format de source non supporté : extension « " +
                                           std::string(extension) + " » (" + chemin.string() + ")");
  }
}

// Read errors carry the path and the system's error text. A directory named with a supported
// extension passes the extension check and fails only when read.
TEST_F(LectureSource, FichierAbsentOuIllisible) {
  const fs::path absent = dossier_ / "absent.txt";
  const auto refus = lire_source(absent);
  ASSERT_FALSE(refus);
  EXPECT_EQ(refus.error().message(),
            "lecture de la source impossible : " + absent.string() + " : No such file or directory");

  const fs::path dossier = dossier_ / "dossier.txt";
  fs::create_directory(dossier);
  const auto refus_dossier = lire_source(dossier);
  ASSERT_FALSE(refus_dossier);
  EXPECT_EQ(refus_dossier.error().message(),
            "lecture de la source impossible : " + dossier.string() + " : Is a directory");
}

// A FIFO would keep the reading waiting for a writer, a device never ends:
// both are refused at once, directly or behind a link.
TEST_F(LectureSource, FichierSpecialRefuseSansAttendre) {
  const fs::path tube = dossier_ / "tube.txt";
  ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
  const fs::path lien = dossier_ / "zeros.txt";
  // The link has a .txt name and is followed, so it is refused for what its target is.
  fs::create_symlink("/dev/zero", lien);
  for (const fs::path& chemin : {tube, lien}) {
    const auto refus = lire_source(chemin);
    ASSERT_FALSE(refus) << chemin;
    EXPECT_EQ(refus.error().message(),
              "lecture de la source impossible : " + chemin.string() +
                  " : ce n'est pas un fichier ordinaire (tube, périphérique ou socket) "
                  ": lecture refusée");
  }
}

// The cap is taille_source_max, which the message shows as 134217728 bytes. A file one byte over
// is refused from its size alone.
TEST_F(LectureSource, PlafondDeTaille) {
  const fs::path gros = ecrire("gros.txt", "");
  fs::resize_file(gros, taille_source_max + 1);  // sparse: nothing is written, nothing is read
  const auto refus = lire_source(gros);
  ASSERT_FALSE(refus);
  EXPECT_EQ(refus.error().message(),
            "lecture de la source impossible : source trop volumineuse : 134217729 octets, plafond 134217728 "
            "octets (128 Mio)");

  // The same cap applies to bytes already in memory, with an identical error, so both entry points
  // share one check.
  std::string octets(taille_source_max + 1, '\n');
  const auto refus_octets = extraire_texte(octets, FormatSource::Txt);
  ASSERT_FALSE(refus_octets);
  EXPECT_EQ(refus_octets.error(), refus.error());

  // One byte fewer, exactly the cap, is accepted. Since it is all line feeds, normalisation leaves
  // empty text, which is not a refusal for txt.
  octets.pop_back();
  const fs::path juste = ecrire("juste.txt", octets);
  // Releases the 128 Mio buffer before lire_source reads the file into another one.
  octets = {};
  const auto lu = lire_source(juste);
  ASSERT_TRUE(lu) << lu.error().message();
  EXPECT_TRUE(lu->texte.empty());
}

TEST_F(LectureSource, TexteSegmentsEmpreinteEtFormat) {
  // "\r\n" becomes "\n", the three blank lines collapse into one, and the trailing line end is
  // dropped.
  const std::string octets = "Émile Zola\r\n\r\n\r\nJ'accuse…\r\n";
  const fs::path un = ecrire("NOTES.TXT", octets);
  const fs::path deux = ecrire("copie.txt", octets);
  const auto lu = lire_source(un);
  ASSERT_TRUE(lu) << lu.error().message();
  EXPECT_EQ(lu->texte, "Émile Zola\n\nJ'accuse…");
  EXPECT_EQ(lu->format, FormatSource::Txt);
  // The fingerprint is taken on the raw bytes before normalisation. Two files with the same bytes
  // under different names therefore share it, as checked below.
  EXPECT_EQ(lu->empreinte_source, empreinte_hex(octets));
  ASSERT_EQ(lu->segments.size(), 2u);
  // Offsets count code points of the normalised text. "Émile Zola" is 10 code points, and the two
  // line feeds sit at 10 and 11. The second segment therefore starts at 12, and "J'accuse…" (9
  // code points) ends at 21.
  EXPECT_EQ(lu->segments[0].debut, 0u);
  EXPECT_EQ(lu->segments[0].fin, 10u);  // É counts one
  EXPECT_EQ(lu->segments[1].debut, 12u);
  EXPECT_EQ(lu->segments[1].fin, 21u);
  EXPECT_TRUE(lu->colonnes.empty());
  const auto copie = lire_source(deux);
  ASSERT_TRUE(copie);
  EXPECT_EQ(copie->empreinte_source, lu->empreinte_source);

  // An empty txt file is accepted with no segments, unlike an empty md file in
  // SansTexteSelonLeFormat.
  const auto vide = lire_source(ecrire("vide.txt", ""));
  ASSERT_TRUE(vide);
  EXPECT_TRUE(vide->texte.empty());
  EXPECT_TRUE(vide->segments.empty());
  EXPECT_EQ(vide->empreinte_source, empreinte_hex(""));
}

TEST_F(LectureSource, TableauCsv) {
  // Cells are separated by ';' and the header row gives the labels. Each non-empty cell becomes
  // "label : value", and rows are separated by a blank line. Martin's empty Ville cell yields
  // nothing, hence three segments.
  const auto lu = lire_source(ecrire("clients.CSV", "Nom;Ville\nDupont;Paris\nMartin;\n"));
  ASSERT_TRUE(lu) << lu.error().message();
  EXPECT_EQ(lu->format, FormatSource::Csv);
  EXPECT_EQ(lu->texte, "Nom : Dupont\nVille : Paris\n\nNom : Martin");
  ASSERT_EQ(lu->segments.size(), 3u);
  EXPECT_EQ(lu->segments[2].libelle, "Nom");
  EXPECT_EQ(lu->segments[2].type_segment, TypeSegment::Champ);
  // One description per header column, in header order.
  EXPECT_EQ(lu->colonnes, (std::vector<ColonneSource>{{"Nom", 0, 0, true}, {"Ville", 0, 1, false}}));

  // An empty CSV is accepted with empty text rather than refused.
  const auto vide = extraire_texte("", FormatSource::Csv);
  ASSERT_TRUE(vide);
  EXPECT_TRUE(vide->texte.empty());
}

TEST_F(LectureSource, PdfSansCoucheTexte) {
  // A single page without text is refused with the format named. The same page with text is
  // accepted.
  const auto refus = lire_source(ecrire("scan.pdf", outils_test::pdf_minimal({{}})));
  ASSERT_FALSE(refus);
  EXPECT_EQ(
      refus.error().message(),
      "lecture de la source impossible : aucun texte extractible de ce document pdf — document sans couche "
      "texte (images, numérisation) ou format inattendu");

  const auto lu = lire_source(ecrire("lettre.pdf", outils_test::pdf_minimal({{U"Madame, Monsieur,"}})));
  ASSERT_TRUE(lu) << lu.error().message();
  EXPECT_EQ(lu->texte, "Madame, Monsieur,");
  EXPECT_EQ(lu->format, FormatSource::Pdf);
}

// The second segment is made Haute by a rule, and the third stays Haute after it. The fourth
// returns to Basse. Regle goes with each Haute and Defaut with each Basse.
TEST_F(LectureSource, DebriefHorsCadreSurLesSegments) {
  const auto lu = lire_source(ecrire("reunion.txt",
                                     "Réunion du 3 mars.\n\nCela reste entre nous : le projet est gelé.\n\n"
                                     "On reprend le compte rendu.\n\nLe budget est voté."));
  ASSERT_TRUE(lu) << lu.error().message();
  ASSERT_EQ(lu->segments.size(), 4u);
  const Sensibilite attendues[] = {Sensibilite::Basse, Sensibilite::Haute, Sensibilite::Haute,
                                   Sensibilite::Basse};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(lu->segments[i].sensibilite, attendues[i]) << i;
    EXPECT_EQ(lu->segments[i].origine_sensibilite,
              attendues[i] == Sensibilite::Haute ? OrigineSensibilite::Regle : OrigineSensibilite::Defaut)
        << i;
  }

  // In a table each cell is its own segment and is judged alone: "salaire revu" (segment 1) is
  // Haute, "RAS" (segment 3) is Basse.
  const auto table = lire_source(ecrire("paie.csv", "nom;note\nDupont;salaire revu\nMartin;RAS\n"));
  ASSERT_TRUE(table);
  ASSERT_EQ(table->segments.size(), 4u);
  EXPECT_EQ(table->segments[1].sensibilite, Sensibilite::Haute);
  EXPECT_EQ(table->segments[3].sensibilite, Sensibilite::Basse);
}

// Real documents written by pandoc from one Markdown text, once for the suite.
class DocumentsReels : public ::testing::Test {
 protected:
  // The process id keeps parallel suites apart. A conversion failure is only recorded, so each
  // test reports it instead of the whole suite aborting.
  static void SetUpTestSuite() {
    dossier_ = fs::temp_directory_path() / ("documents_reels_" + std::to_string(::getpid()));
    fs::create_directories(dossier_);
    std::ofstream(dossier_ / "lettre.md") << "# Objet : dossier Lefèvre\n\n"
                                             "Madame Hélène Lefèvre habite à Besançon.\n\n"
                                             "# Suite\n\n"
                                             "Le rendez-vous est fixé au 3 mars.\n";
    for (const char* extension : {"docx", "pptx", "rtf", "html"}) {
      const fs::path sortie = dossier_ / (std::string("lettre.") + extension);
      // Both paths are single-quoted for the shell and pandoc's error output is discarded. A
      // non-zero status or a missing output file sets the flag.
      const std::string commande =
          "pandoc -s '" + (dossier_ / "lettre.md").string() + "' -o '" + sortie.string() + "' 2>/dev/null";
      if (std::system(commande.c_str()) != 0 || !fs::exists(sortie)) pandoc_en_echec_ = true;
    }
  }
  static void TearDownTestSuite() { fs::remove_all(dossier_); }

  static inline fs::path dossier_;
  static inline bool pandoc_en_echec_ = false;
};

TEST_F(DocumentsReels, ChaqueFormatDonneSonTexte) {
  // Fails, rather than skips, when pandoc is missing, naming the script that installs it.
  ASSERT_FALSE(pandoc_en_echec_) << "pandoc (scripts/installer-dependances.sh)";
  for (const auto& [nom, format] : {std::pair{"lettre.md", FormatSource::Md},
                                    {"lettre.docx", FormatSource::Docx},
                                    {"lettre.pptx", FormatSource::Pptx},
                                    {"lettre.rtf", FormatSource::Rtf},
                                    {"lettre.html", FormatSource::Html}}) {
    const auto lu = lire_source(dossier_ / nom);
    ASSERT_TRUE(lu) << nom << " : " << lu.error().message();
    EXPECT_EQ(lu->format, format) << nom;
    EXPECT_NE(lu->texte.find("Hélène Lefèvre habite à Besançon."), std::string::npos)
        << nom << " : " << lu->texte;
    EXPECT_NE(lu->texte.find("Le rendez-vous est fixé au 3 mars."), std::string::npos)
        << nom << " : " << lu->texte;
    EXPECT_FALSE(lu->segments.empty()) << nom;
    // Every segment of these formats must be a Paragraphe, never a Champ.
    for (const DescripteurSegment& s : lu->segments)
      EXPECT_EQ(s.type_segment, TypeSegment::Paragraphe) << nom;
  }
}

TEST_F(DocumentsReels, ExtensionsEnCapitalesEtAlias) {
  ASSERT_FALSE(pandoc_en_echec_);
  // overwrite_existing lets the test run again in the same suite. Capitals in extensions are
  // ignored, and the aliases .Markdown and .HTM map to Md and Html.
  fs::copy_file(dossier_ / "lettre.md", dossier_ / "Lisez-moi.Markdown",
                fs::copy_options::overwrite_existing);
  fs::copy_file(dossier_ / "lettre.html", dossier_ / "page.HTM", fs::copy_options::overwrite_existing);
  fs::copy_file(dossier_ / "lettre.docx", dossier_ / "RAPPORT.DOCX", fs::copy_options::overwrite_existing);
  for (const auto& [nom, format] : {std::pair{"Lisez-moi.Markdown", FormatSource::Md},
                                    {"page.HTM", FormatSource::Html},
                                    {"RAPPORT.DOCX", FormatSource::Docx}}) {
    const auto lu = lire_source(dossier_ / nom);
    ASSERT_TRUE(lu) << nom;
    EXPECT_EQ(lu->format, format) << nom;
  }
}

TEST_F(LectureSource, SansTexteSelonLeFormat) {
  // Tail shared by every "no extractable text" message, which begins with the format name.
  const std::string suite = " — document sans couche texte (images, numérisation) ou format inattendu";
  // An empty md file, md holding only punctuation and rule markers, html holding only a space, and
  // xml with no text are all refused.
  for (const auto& [nom, contenu, format] : {std::tuple{"vide.md", "", "md"},
                                             {"ponctuation.md", "--- ... !!\n\n* * *\n", "md"},
                                             {"vide.html", "<html><body><p> </p></body></html>", "html"},
                                             {"vide.xml", "<a><b/></a>", "xml"}}) {
    const auto refus = lire_source(ecrire(nom, contenu));
    ASSERT_FALSE(refus) << nom;
    EXPECT_EQ(refus.error().message(),
              "lecture de la source impossible : aucun texte extractible de ce document " +
                  std::string(format) + suite)
        << nom;
  }
}

TEST_F(LectureSource, ClasseurXlsx) {
  // classeur_xlsx takes sheets as (name, rows) and a shared-string table. A cell with t="s" holds
  // an index into that table: 0 is "Nom", 1 is "Montant", 2 is "Lefèvre". B2 has no type and is
  // kept as written, "12.5". The empty sheet "Vide" adds nothing.
  const auto lu = lire_source(
      ecrire("clients.xlsx",
             outils_test::classeur_xlsx(
                 {{"Vide", ""},
                  {"Clients", R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)"
                              R"(<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2"><v>12.5</v></c></row>)"}},
                 {"Nom", "Montant", "Lefèvre"})));
  ASSERT_TRUE(lu) << lu.error().message();
  EXPECT_EQ(lu->format, FormatSource::Xlsx);
  EXPECT_EQ(lu->texte, "Nom : Lefèvre\nMontant : 12.5");
  EXPECT_EQ(lu->colonnes, (std::vector<ColonneSource>{{"Nom", 0, 0, true}, {"Montant", 0, 1, false}}));
  ASSERT_EQ(lu->segments.size(), 2u);
  EXPECT_EQ(lu->segments[1].libelle, "Montant");
}

TEST_F(LectureSource, DocxSansDocumentEtPptxSansDiapositive) {
  // A docx without word/document.xml is refused with the archive's error. A pptx with no slide is
  // refused with its own message.
  const auto docx = lire_source(ecrire("vide.docx", outils_test::archive_zip({{"word/styles.xml", "<w/>"}})));
  ASSERT_FALSE(docx);
  EXPECT_EQ(docx.error().message(),
            "lecture de la source impossible : word/document.xml absent : membre introuvable dans l'archive");
  const auto pptx =
      lire_source(ecrire("vide.pptx", outils_test::archive_zip({{"ppt/presentation.xml", "<p/>"}})));
  ASSERT_FALSE(pptx);
  EXPECT_EQ(
      pptx.error().message(),
      "lecture de la source impossible : aucune diapositive (ppt/slides/slideN.xml) dans cette archive pptx");
}

}  // namespace
}  // namespace pseudonymisation
