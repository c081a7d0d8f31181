/*
 * Tests decoder_texte, which turns raw file bytes into UTF-8 text. A leading mark selects UTF-8 or
 * either UTF-16 order. Unmarked bytes are read as UTF-8 and fall back to Windows-1252 when
 * invalid, and a NUL in the decoded result is refused in every branch. decode expects success, and
 * refuse expects a LectureSource error with an exact message.
 */
#include "ingestion/decodage.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace pseudonymisation {
namespace {

using namespace std::string_literals;

// On failure this returns a placeholder, so the comparison fails as well instead of reading an
// empty result.
std::string decode(std::string_view octets) {
  auto texte = decoder_texte(octets);
  EXPECT_TRUE(texte.has_value()) << (texte ? "" : texte.error().message());
  return texte ? *texte : std::string("<échec>");
}

void refuse(std::string_view octets, std::string_view phrase) {
  auto texte = decoder_texte(octets);
  // An unexpected success prints the decoded text.
  ASSERT_FALSE(texte.has_value()) << *texte;
  EXPECT_EQ(texte.error().variante(), VarianteErreur::LectureSource);
  EXPECT_EQ(texte.error().texte(), phrase);
}

TEST(DecoderTexte, VideEtMarquesSeules) {
  EXPECT_EQ(decode(""), "");
  EXPECT_EQ(decode("\xEF\xBB\xBF"), "");
  EXPECT_EQ(decode("\xFF\xFE"), "");
  EXPECT_EQ(decode("\xFE\xFF"), "");
}

TEST(DecoderTexte, Utf8AvecEtSansMarque) {
  EXPECT_EQ(decode("caf\xC3\xA9"), "café");
  EXPECT_EQ(decode("\xEF\xBB\xBF"
                   "caf\xC3\xA9 \xF0\x9F\x98\x80"),
            "café 😀");
  // A mark inside the text is a character like any other (U+FEFF).
  EXPECT_EQ(decode("a\xEF\xBB\xBF"), "a\uFEFF");
}

// After a UTF-8 mark there is no fallback. The error index counts from after the mark, so caf
// followed by a bad byte reports index 3.
TEST(DecoderTexte, Utf8InvalideApresLaMarqueSansRepli) {
  refuse(
      "\xEF\xBB\xBF"
      "caf\xE9",
      "UTF-8 invalide malgré le BOM : incomplete utf-8 byte sequence from index 3");
  refuse(
      "\xEF\xBB\xBF"
      "a\xE9z",
      "UTF-8 invalide malgré le BOM : invalid utf-8 sequence of 1 bytes from index 1");
  refuse("\xEF\xBB\xBF\xE2\x82z",
         "UTF-8 invalide malgré le BOM : invalid utf-8 sequence of 2 bytes from index 0");
  refuse("\xEF\xBB\xBF\xED\xA0\x80",
         "UTF-8 invalide malgré le BOM : invalid utf-8 sequence of 1 bytes from index 0");
}

TEST(DecoderTexte, Utf16DansLesDeuxOrdres) {
  EXPECT_EQ(decode("\xFF\xFE"
                   "c\0a\0f\0\xE9\0"s),
            "café");
  EXPECT_EQ(decode("\xFE\xFF\0c\0a\0f\0\xE9"s), "café");
  // U+1F600 as a surrogate pair.
  EXPECT_EQ(decode("\xFF\xFE\x3D\xD8\x00\xDE"s), "😀");
  EXPECT_EQ(decode("\xFE\xFF\xD8\x3D\xDE\x00"s), "😀");
}

TEST(DecoderTexte, Utf16Refuse) {
  // A UTF-16 payload must have an even number of bytes.
  refuse(
      "\xFF\xFE"
      "abc",
      "UTF-16 : nombre d'octets impair");
  refuse("\xFE\xFF\0"s, "UTF-16 : nombre d'octets impair");
  // A surrogate without its partner is refused, with the code unit named in hex.
  refuse("\xFF\xFE\x00\xD8"s, "UTF-16 invalide : unpaired surrogate found: d800");
  refuse(
      "\xFF\xFE\x00\xD8"
      "a\0"s,
      "UTF-16 invalide : unpaired surrogate found: d800");
  refuse("\xFE\xFF\xDC\x00\0a"s, "UTF-16 invalide : unpaired surrogate found: dc00");
  // The NUL check runs on the decoded text, so a two-byte NUL unit in UTF-16 is caught too.
  refuse(
      "\xFF\xFE"
      "a\0\0\0"s,
      "caractère NUL dans le texte décodé (fichier binaire ?)");
}

TEST(DecoderTexte, RepliWindows1252) {
  // Without a mark, invalid UTF-8 falls back and the whole text is read as Windows-1252.
  EXPECT_EQ(decode("caf\xE9"), "café");
  EXPECT_EQ(decode("\x80 l\x92\xE9t\xE9 \x9C"
                   "uvre \xA0\xFF"),
            "€ l’été œuvre \u00A0ÿ");
  EXPECT_EQ(decode("\x9F\x8A\x96"),
            "Ÿ"
            "Š"
            "–");
}

TEST(DecoderTexte, OctetsSansInterpretationWindows1252) {
  // Each of these bytes has no Windows-1252 meaning and is refused, named as two upper-case hex
  // digits.
  for (const char* octet : {"\x81", "\x8D", "\x8F", "\x90", "\x9D"}) {
    const std::string entree = std::string("caf\xE9 ") + octet;
    refuse(entree, fmt::format("octet 0x{:02X} sans interprétation Windows-1252 (fichier binaire ?)",
                               static_cast<unsigned char>(octet[0])));
  }
  // The first undefined byte is the one named.
  refuse("\xE9 \x9D\x81", "octet 0x9D sans interprétation Windows-1252 (fichier binaire ?)");
}

// A NUL is refused in the unmarked, marked UTF-8, fallback and UTF-16 branches alike.
TEST(DecoderTexte, NulRefuseQuelleQueSoitLaBranche) {
  const std::string nul = "caractère NUL dans le texte décodé (fichier binaire ?)";
  refuse("a\0b"s, nul);
  refuse("\xEF\xBB\xBF\0"s, nul);
  refuse("\xE9\0"s, nul);
  refuse("\xFE\xFF\0\0"s, nul);
}

}  // namespace
}  // namespace pseudonymisation
