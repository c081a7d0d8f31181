#include "ingestion/texte_pdf.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ingestion/langue.hpp"
#include "outils/documents.hpp"

namespace pseudonymisation {
namespace {

using namespace std::chrono_literals;

const std::string refus_interrompu =
    "lecture de la source impossible : PDF illisible (l'extracteur s'est interrompu)";

TEST(TextePdf, EnteteDansLesPremiersOctets) {
  const std::string pdf = outils_test::pdf_minimal({{U"Le dossier de Mme Lefèvre"}});
  const auto lu = texte_pdf(std::string(1023, ' ') + pdf);
  ASSERT_TRUE(lu) << lu.error().message();
  EXPECT_NE(lu->find("Le dossier de Mme Lefèvre"), std::string::npos) << *lu;

  for (const std::string& sans : {std::string(1024, ' ') + pdf, std::string("%PDF"), std::string()}) {
    const auto refus = texte_pdf(sans);
    ASSERT_FALSE(refus);
    EXPECT_EQ(refus.error().message(),
              "lecture de la source impossible : fichier qui n'est pas un PDF (en-tête %PDF- absent)");
  }
}

TEST(TextePdf, PagesDansLOrdre) {
  const auto lu = texte_pdf(outils_test::pdf_minimal({{U"Première page", U"(suite)"}, {U"Deuxième page"}}));
  ASSERT_TRUE(lu) << lu.error().message();
  const std::size_t premiere = lu->find("Première page");
  const std::size_t suite = lu->find("(suite)");
  const std::size_t deuxieme = lu->find("Deuxième page");
  ASSERT_NE(deuxieme, std::string::npos) << *lu;
  EXPECT_LT(premiere, suite);
  EXPECT_LT(suite, deuxieme);
}

TEST(TextePdf, PdfFrancaisDUnPaquetDeDocumentation) {
  const std::filesystem::path chemin = "/usr/share/doc/maint-guide-fr/maint-guide.fr.pdf";
  if (!std::filesystem::exists(chemin))
    GTEST_SKIP() << "maint-guide-fr absent (scripts/installer-dependances.sh)";
  std::ifstream flux(chemin, std::ios::binary);
  std::ostringstream octets;
  octets << flux.rdbuf();
  const auto lu = texte_pdf(octets.str());
  ASSERT_TRUE(lu) << lu.error().message();
  EXPECT_NE(lu->find("paquet"), std::string::npos);
  EXPECT_NE(lu->find("é"), std::string::npos);
  EXPECT_EQ(detecter_langue(*lu), std::nullopt);
}

TEST(TextePdf, RefusDeLExtracteur) {
  const auto refus = texte_pdf("%PDF-1.4 rien",
                               [](std::string_view) -> tl::expected<std::string, std::string> {
                                 return tl::unexpected(std::string("document protégé par un mot de passe"));
                               },
                               {});
  ASSERT_FALSE(refus);
  EXPECT_EQ(refus.error().message(),
            "lecture de la source impossible : PDF : document protégé par un mot de passe");

  const auto illisible = texte_pdf("%PDF-1.4\nrien d'autre\n");
  ASSERT_FALSE(illisible);
  EXPECT_EQ(illisible.error().variante(), VarianteErreur::LectureSource);
  EXPECT_TRUE(illisible.error().texte().starts_with("PDF")) << illisible.error().texte();
}

tl::expected<std::string, std::string> extracteur_qui_plante(std::string_view) { std::abort(); }

tl::expected<std::string, std::string> extracteur_qui_boucle(std::string_view) {
  volatile std::uint64_t n = 0;
  for (;;) n = n + 1;
}

tl::expected<std::string, std::string> extracteur_qui_dort(std::string_view) {
  std::this_thread::sleep_for(60s);
  return std::string("trop tard");
}

tl::expected<std::string, std::string> extracteur_qui_devore(std::string_view) {
  std::vector<std::unique_ptr<char[]>> blocs;
  for (;;) {
    blocs.emplace_back(new char[1 << 20]);
    std::fill_n(blocs.back().get(), 1 << 20, 'x');
  }
}

TEST(TextePdf, ExtracteurQuiPlanteOuNeFinitPasEstRefuse) {
  LimitesProcessus limites;
  limites.processeur = 1s;
  limites.delai = 2s;
  limites.memoire = std::uint64_t{256} << 20;
  std::vector<ExtracteurPdf> extracteurs{extracteur_qui_plante, extracteur_qui_boucle, extracteur_qui_dort};
  if (limite_de_memoire_appliquee()) extracteurs.push_back(extracteur_qui_devore);
  for (const ExtracteurPdf extracteur : extracteurs) {
    const auto refus = texte_pdf("%PDF-1.7\n", extracteur, limites);
    ASSERT_FALSE(refus);
    EXPECT_EQ(refus.error().message(), refus_interrompu);
  }
}

}  // namespace
}  // namespace pseudonymisation
