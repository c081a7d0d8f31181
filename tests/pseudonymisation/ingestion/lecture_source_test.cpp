#include "ingestion/lecture_source.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ingestion/empreinte.hpp"
#include "outils/documents.hpp"

namespace pseudonymisation {
namespace {

namespace fs = std::filesystem;

class LectureSource : public ::testing::Test {
 protected:
  void SetUp() override {
    dossier_ = fs::temp_directory_path() /
               ("lecture_source_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dossier_);
    fs::create_directories(dossier_);
  }
  void TearDown() override { fs::remove_all(dossier_); }

  fs::path ecrire(const std::string& nom, std::string_view octets) const {
    const fs::path chemin = dossier_ / nom;
    std::ofstream(chemin, std::ios::binary).write(octets.data(), static_cast<std::streamsize>(octets.size()));
    return chemin;
  }

  fs::path dossier_;
};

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

TEST_F(LectureSource, PlafondDeTaille) {
  const fs::path gros = ecrire("gros.txt", "");
  fs::resize_file(gros, taille_source_max + 1);  // sparse: nothing is written, nothing is read
  const auto refus = lire_source(gros);
  ASSERT_FALSE(refus);
  EXPECT_EQ(refus.error().message(),
            "lecture de la source impossible : source trop volumineuse : 134217729 octets, plafond 134217728 "
            "octets (128 Mio)");

  std::string octets(taille_source_max + 1, '\n');
  const auto refus_octets = extraire_texte(octets, FormatSource::Txt);
  ASSERT_FALSE(refus_octets);
  EXPECT_EQ(refus_octets.error(), refus.error());

  octets.pop_back();
  const fs::path juste = ecrire("juste.txt", octets);
  octets = {};
  const auto lu = lire_source(juste);
  ASSERT_TRUE(lu) << lu.error().message();
  EXPECT_TRUE(lu->texte.empty());
}

TEST_F(LectureSource, TexteSegmentsEmpreinteEtFormat) {
  const std::string octets = "Émile Zola\r\n\r\n\r\nJ'accuse…\r\n";
  const fs::path un = ecrire("NOTES.TXT", octets);
  const fs::path deux = ecrire("copie.txt", octets);
  const auto lu = lire_source(un);
  ASSERT_TRUE(lu) << lu.error().message();
  EXPECT_EQ(lu->texte, "Émile Zola\n\nJ'accuse…");
  EXPECT_EQ(lu->format, FormatSource::Txt);
  EXPECT_EQ(lu->empreinte_source, empreinte_hex(octets));
  ASSERT_EQ(lu->segments.size(), 2u);
  EXPECT_EQ(lu->segments[0].debut, 0u);
  EXPECT_EQ(lu->segments[0].fin, 10u);  // É counts one
  EXPECT_EQ(lu->segments[1].debut, 12u);
  EXPECT_EQ(lu->segments[1].fin, 21u);
  EXPECT_TRUE(lu->colonnes.empty());
  const auto copie = lire_source(deux);
  ASSERT_TRUE(copie);
  EXPECT_EQ(copie->empreinte_source, lu->empreinte_source);

  const auto vide = lire_source(ecrire("vide.txt", ""));
  ASSERT_TRUE(vide);
  EXPECT_TRUE(vide->texte.empty());
  EXPECT_TRUE(vide->segments.empty());
  EXPECT_EQ(vide->empreinte_source, empreinte_hex(""));
}

TEST_F(LectureSource, TableauCsv) {
  const auto lu = lire_source(ecrire("clients.CSV", "Nom;Ville\nDupont;Paris\nMartin;\n"));
  ASSERT_TRUE(lu) << lu.error().message();
  EXPECT_EQ(lu->format, FormatSource::Csv);
  EXPECT_EQ(lu->texte, "Nom : Dupont\nVille : Paris\n\nNom : Martin");
  ASSERT_EQ(lu->segments.size(), 3u);
  EXPECT_EQ(lu->segments[2].libelle, "Nom");
  EXPECT_EQ(lu->segments[2].type_segment, TypeSegment::Champ);
  EXPECT_EQ(lu->colonnes, (std::vector<ColonneSource>{{"Nom", 0, 0, true}, {"Ville", 0, 1, false}}));

  const auto vide = extraire_texte("", FormatSource::Csv);
  ASSERT_TRUE(vide);
  EXPECT_TRUE(vide->texte.empty());
}

TEST_F(LectureSource, PdfSansCoucheTexte) {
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

}  // namespace
}  // namespace pseudonymisation
