/*
 * Checks lire_membre, which reads one decompressed ZIP member through a FluxMembre into a string.
 * It is bounded by plafond_membre, or by a BudgetDecompression shared by the members of one
 * archive. It also checks ArchiveZip, which opens ZIP bytes and opens members by index or exact
 * name. Two FluxMembre subclasses drive lire_membre without any archive: one counts what it
 * delivers, to prove reading stops one byte past the limit, and the other always fails. The
 * ArchiveZip tests build real archives with the essai helpers.
 */
#include "ingestion/lire_membre.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "ingestion/archive_zip.hpp"
#include "paquet_zip.hpp"

namespace pseudonymisation {
namespace {

// Expected refusal for a member named "nom"; the figure is the cap.
const std::string phrase_bombe =
    "nom : plus de 134217728 octets décompressés — fichier refusé (bombe de décompression probable)";

// A member that delivers `taille` bytes (endlessly when absent) and counts what
// it was asked for, to show that the reading stops at the cap.
class FluxDeZeros final : public FluxMembre {
 public:
  explicit FluxDeZeros(std::optional<std::size_t> taille) : taille_(taille) {}
  // Fills with 'z' up to the buffer size, or up to the bytes still owed when a size is set. Once
  // all are delivered it returns 0, which ends the member. Without a size it never returns 0.
  tl::expected<std::size_t, std::string> lire(std::span<char> tampon) override {
    std::size_t n = tampon.size();
    if (taille_) n = std::min(n, *taille_ - livres_);
    std::memset(tampon.data(), 'z', n);
    livres_ += n;
    return n;
  }
  // Total bytes handed out so far, across all calls.
  std::size_t livres() const { return livres_; }

 private:
  std::optional<std::size_t> taille_;
  std::size_t livres_ = 0;
};

class FluxEnPanne final : public FluxMembre {
 public:
  tl::expected<std::size_t, std::string> lire(std::span<char>) override {
    // Every call fails, to check how the error is reported.
    return tl::unexpected(std::string("flux compressé corrompu"));
  }
};

// A member of exactly plafond_membre bytes is accepted whole.
TEST(LireMembre, AccepteExactementLePlafond) {
  FluxDeZeros flux(plafond_membre);
  const auto octets = lire_membre(flux, "nom");
  ASSERT_TRUE(octets.has_value());
  EXPECT_EQ(octets->size(), plafond_membre);
}

// A member one byte over and an endless one are both refused after exactly plafond_membre + 1
// bytes. That extra byte is enough to know, and nothing further is requested.
TEST(LireMembre, RefuseUnOctetDeTropSansLireAuDela) {
  for (const std::optional<std::size_t> taille :
       {std::optional<std::size_t>(plafond_membre + 1), std::optional<std::size_t>()}) {
    FluxDeZeros flux(taille);
    const auto octets = lire_membre(flux, "nom");
    ASSERT_FALSE(octets.has_value());
    EXPECT_EQ(octets.error(), ErreurPseudonymisation(VarianteErreur::LectureSource, phrase_bombe));
    EXPECT_EQ(flux.livres(), plafond_membre + 1);
  }
}

// The stream's error comes back prefixed by the member name and " : ".
TEST(LireMembre, ErreurDuLecteurAvecLeNomDuMembre) {
  FluxEnPanne flux;
  EXPECT_EQ(lire_membre(flux, "word/document.xml").error().texte(),
            "word/document.xml : flux compressé corrompu");
}

TEST(ArchiveZip, BombeDeDecompressionRefusee) {
  // 1 Gio de zéros tient en quelques Mio une fois compressé.
  const std::string archive = essai::creer_zip_de_zeros("nom", std::uint64_t{1} << 30);
  // 1 << 30 zeros compress to under 8 Mio, so the refusal comes from the decompressed size, not
  // the archive size.
  ASSERT_LT(archive.size(), std::size_t{8} << 20);
  auto zip = ArchiveZip::ouvrir(archive);
  ASSERT_TRUE(zip.has_value()) << zip.error();
  auto membre = zip->ouvrir_membre("nom");
  ASSERT_TRUE(membre.has_value()) << membre.error();
  const auto octets = lire_membre(*membre, "nom");
  ASSERT_FALSE(octets.has_value());
  EXPECT_EQ(octets.error().texte(), phrase_bombe);
}

TEST(ArchiveZip, MembresDansL_OrdreDeL_Archive) {
  // Indices follow the order members were added, not their names. An empty member reads as an
  // empty string.
  const std::string archive = essai::creer_zip({{"b.xml", "deux"}, {"a.xml", "un"}, {"vide", ""}});
  auto zip = ArchiveZip::ouvrir(archive);
  ASSERT_TRUE(zip.has_value());
  ASSERT_EQ(zip->nombre_de_membres(), 3u);
  EXPECT_EQ(zip->nom_du_membre(0).value(), "b.xml");
  EXPECT_EQ(zip->nom_du_membre(1).value(), "a.xml");
  auto membre = zip->ouvrir_membre(1);
  ASSERT_TRUE(membre.has_value());
  EXPECT_EQ(lire_membre(*membre, "a.xml").value(), "un");
  auto vide = zip->ouvrir_membre("vide");
  ASSERT_TRUE(vide.has_value());
  EXPECT_EQ(lire_membre(*vide, "vide").value(), "");
}

TEST(ArchiveZip, NomExactSensibleALaCasse) {
  const std::string archive = essai::creer_zip({{"word/document.xml", "<x/>"}});
  auto zip = ArchiveZip::ouvrir(archive);
  ASSERT_TRUE(zip.has_value());
  EXPECT_EQ(zip->ouvrir_membre("Word/Document.xml").error(), "membre introuvable dans l'archive");
  // The view spans 18 bytes, including a trailing NUL, so it differs from the stored name by that
  // byte and is not found.
  EXPECT_EQ(zip->ouvrir_membre(std::string_view("word/document.xml\0", 18)).error(),
            "membre introuvable dans l'archive");
  EXPECT_TRUE(zip->ouvrir_membre("word/document.xml").has_value());
}

TEST(ArchiveZip, PasUneArchive) {
  // Arbitrary text and empty input are both refused at opening.
  for (const std::string_view octets :
       {std::string_view("ceci n'est pas un zip, loin de là"), std::string_view()}) {
    const auto archive = ArchiveZip::ouvrir(octets);
    ASSERT_FALSE(archive.has_value());
    EXPECT_EQ(archive.error(), "ce n'est pas une archive ZIP");
  }
}

TEST(ArchiveZip, FluxCorrompuRefuseAvecLeNomDuMembre) {
  const std::string contenu(100000, 'a');
  std::string archive = essai::creer_zip({{"m", contenu}});
  // The deflate data starts after the 30-byte local header and the name.
  for (std::size_t i = 31 + 10; i < 31 + 40; ++i) archive[i] = static_cast<char>(archive[i] ^ 0x5A);
  auto zip = ArchiveZip::ouvrir(archive);
  ASSERT_TRUE(zip.has_value());
  auto membre = zip->ouvrir_membre("m");
  ASSERT_TRUE(membre.has_value());
  const auto octets = lire_membre(*membre, "m");
  ASSERT_FALSE(octets.has_value());
  EXPECT_TRUE(octets.error().texte().starts_with("m : ")) << octets.error().texte();
}

}  // namespace
namespace {

// Two halves of plafond_membre use a fresh budget exactly, leaving restant at 0.
TEST(LireMembre, BudgetDeLArchiveEntiere) {
  BudgetDecompression budget;
  FluxDeZeros premier(plafond_membre / 2);
  FluxDeZeros second(plafond_membre / 2);
  ASSERT_TRUE(lire_membre(premier, "un", budget));
  ASSERT_TRUE(lire_membre(second, "deux", budget));  // exactly the budget: accepted
  EXPECT_EQ(budget.restant, 0u);

  FluxDeZeros troisieme(1);
  // A third member of one byte is then refused under its own name, and only that byte is read.
  const auto refus = lire_membre(troisieme, "trois", budget);
  ASSERT_FALSE(refus);
  EXPECT_EQ(
      refus.error().texte(),
      "trois : plus de 134217728 octets décompressés — fichier refusé (bombe de décompression probable)");
  EXPECT_EQ(troisieme.livres(), 1u);

  // With 1000 left, a 1001-byte member is read only to 1001 bytes and refused. restant stays at
  // 1000, so a refused member consumes nothing.
  BudgetDecompression entame{1000};
  FluxDeZeros grand(1001);
  EXPECT_FALSE(lire_membre(grand, "grand", entame));
  EXPECT_EQ(grand.livres(), 1001u);  // never more than the rest of the budget and one byte
  EXPECT_EQ(entame.restant, 1000u);
}

}  // namespace
}  // namespace pseudonymisation
