/*
 * Checks passphrase key derivation and the blank-phrase test. A fixed known-answer vector pins the
 * Argon2id parameters. Spaces around a phrase must change the key rather than be trimmed away. Any
 * phrase made only of ASCII or Unicode whitespace is refused with one fixed message.
 */
#include "chiffrement/phrase_de_passe.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace pseudonymisation {
namespace {

// Copies the first taille_sel characters of texte as raw bytes; texte is indexed without a bounds
// check, so callers must pass at least taille_sel characters.
std::array<std::uint8_t, taille_sel> sel_de(std::string_view texte) {
  std::array<std::uint8_t, taille_sel> sel{};
  for (std::size_t i = 0; i < taille_sel; ++i) sel[i] = static_cast<std::uint8_t>(texte[i]);
  return sel;
}

// Writes each key byte as two lowercase hex digits, so the whole key can be compared with the
// reference string in a single assertion.
std::string en_hex(const Cle& cle) {
  std::string hex;
  for (std::uint8_t o : cle.octets()) {
    char paire[3];
    std::snprintf(paire, sizeof paire, "%02x", o);
    hex += paire;
  }
  return hex;
}

TEST(DeriverClePhrase, Argon2idAvecLesParametresDuFormat) {
  // Reference value from the Argon2 reference implementation
  // (argon2 sel-de-16-octets -id -t 2 -k 19456 -p 1 -l 32).
  const auto cle = deriver_cle_phrase("clé de restitution", sel_de("sel-de-16-octets"));
  ASSERT_TRUE(cle) << cle.error().message();
  EXPECT_EQ(en_hex(*cle), "8b37c97dd0d48d3fb069d966eb117221a66d98096b5791b9eff3b824613f97d0");
}

TEST(DeriverClePhrase, LesEspacesAutourChangentLaCle) {
  const auto sel = sel_de("0123456789abcdef");
  const auto nue = deriver_cle_phrase("phrase", sel);
  const auto entouree = deriver_cle_phrase(" phrase ", sel);
  ASSERT_TRUE(nue && entouree);
  EXPECT_FALSE(*nue == *entouree);
}

TEST(DeriverClePhrase, PhraseBlancheRefusee) {
  // The last phrase holds only a no-break space and an em space, so blankness must be judged on
  // Unicode whitespace, not just ASCII.
  for (std::string_view phrase : {"", "   ", "\t\n", "\u00a0\u2003"}) {
    const auto r = deriver_cle_phrase(phrase, sel_de("0123456789abcdef"));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(),
              "chiffrement de la table de correspondance : indiquez la clé de restitution.");
  }
}

TEST(PhraseVide, EspacesUnicodeAuxDeuxBouts) {
  EXPECT_TRUE(phrase_vide(""));
  EXPECT_TRUE(phrase_vide(" \t\r\n"));
  // The no-break, narrow no-break and ideographic spaces all count as blank, like the ASCII ones
  // above.
  EXPECT_TRUE(phrase_vide("\u00a0\u202f\u3000"));
  EXPECT_FALSE(phrase_vide(" a "));
  EXPECT_FALSE(phrase_vide("\u200b"));  // a zero-width space is not White_Space
}

}  // namespace
}  // namespace pseudonymisation
