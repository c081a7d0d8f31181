/*
 * Checks the UTF-8 and Unicode helpers the pseudonymisation relies on: counting and converting
 * code points, strict validation and repair, converting between character and byte positions,
 * character classes and lowercasing, NFC/NFD, quoting for display, and finding the last occurrence
 * of a substring. The position tests treat the direct functions `octet_du_caractere`,
 * `caractere_de_l_octet` and `sous_texte` as the reference. The precomputed `IndexPositions` and
 * the moving `CurseurPositions` must agree with them on every position of many fixed and random
 * texts, including past the end and on invalid bytes.
 */
#include <gtest/gtest.h>

#include <random>

#include "unicode/citation.hpp"
#include "unicode/normalisation.hpp"
#include "unicode/positions.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {
namespace {

TEST(Utf8, AllerRetourEtComptage) {
  // The text is 2 + 3 + 4 + 1 = 10 bytes but 4 characters, so the count is of code points, not
  // bytes.
  const std::string texte = "é€😀a";
  EXPECT_EQ(nombre_de_caracteres(texte), 4u);
  EXPECT_EQ(en_points(texte), U"é€😀a");
  // Decoding then re-encoding must give back the same bytes.
  EXPECT_EQ(en_utf8(en_points(texte)), texte);
}

TEST(Utf8, ValiditeStricte) {
  EXPECT_TRUE(est_utf8_valide("café"));
  EXPECT_FALSE(est_utf8_valide("caf\xE9"));
  EXPECT_FALSE(est_utf8_valide("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(est_utf8_valide("\xC0\xAF"));          // overlong
  EXPECT_FALSE(est_utf8_valide("\xF4\x90\x80\x80"));  // above U+10FFFF
  // 'a' and 'b' are valid, so the offset of the first bad byte is 2.
  EXPECT_EQ(premier_octet_invalide("ab\xFF"), 2u);
  EXPECT_EQ(reparer_utf8("café"), "café");
  // The valid "é" is kept and each invalid byte gets its own U+FFFD, so the last two stray bytes
  // become two replacement characters, not one.
  EXPECT_EQ(reparer_utf8("caf\xE9 \xC3\xA9t\xE9\xFF"), "caf\uFFFD ét\uFFFD\uFFFD");
}

TEST(Positions, ConversionsCaracteresOctets) {
  const std::string texte = "aé😀b";
  EXPECT_EQ(octet_du_caractere(texte, 0), 0u);
  // "a" takes 1 byte and "é" takes 2, so character 2 (the emoji) starts at byte 3; the emoji takes
  // 4, so character 3 ("b") starts at byte 7.
  EXPECT_EQ(octet_du_caractere(texte, 2), 3u);
  EXPECT_EQ(octet_du_caractere(texte, 3), 7u);
  // A character index past the end clamps to the byte size of the text instead of failing.
  EXPECT_EQ(octet_du_caractere(texte, 9), texte.size());
  EXPECT_EQ(caractere_de_l_octet(texte, 7), 3u);
  EXPECT_EQ(caractere_de_l_octet(texte, 4), 2u);  // inside the emoji
  // The range is from character 1 up to, but not including, character 3; read as a start and a
  // length, it would also take "b".
  EXPECT_EQ(sous_texte(texte, 1, 3), "é😀");
}

// Blocks of ASCII are crossed without reading them: texts mix them with
// blocks of multi-byte and stray bytes, whole and cut at block edges.
TEST(Positions, IndexSurUnLongTexteConcordeAvecLeCalculDirect) {
  std::string melange;
  // Index i gives "é" when divisible by 3, otherwise the emoji when divisible by 5, otherwise "a",
  // so one- to four-byte characters are interleaved.
  for (int i = 0; i < 500; ++i) melange += (i % 3 == 0) ? "é" : (i % 5 == 0 ? "😀" : "a");
  std::string ascii_long;
  // A "€" every 97 characters leaves long runs of plain ASCII for the block crossing.
  for (int i = 0; i < 700; ++i) ascii_long += i % 97 == 0 ? "€" : "x";
  // Stray continuation and invalid bytes sit after 63 plain bytes, and the text ends on a
  // truncated three-byte lead, so invalid input meets the ASCII runs.
  const std::string errants = std::string(63, 'a') + "\x80\xFF" + std::string(130, 'b') + "\xE2\x82";
  // Two-byte leads cut short or overlong, beside whole ones.
  const std::string paires = std::string("é\xC3") + "a\xC1\xBF\xDF\xBF" + std::string(20, 'c') + "\xC3";
  // The 128, 129 and 64 + "é" texts put the end or a multi-byte character right at or just past a
  // power-of-two length; the empty text checks that every lookup still answers.
  for (const std::string& texte : {melange, ascii_long, errants, paires, std::string(128, 'z'),
                                   std::string(129, 'z'), std::string(), std::string(64, 'q') + "é"}) {
    const IndexPositions index(texte);
    const std::size_t n = nombre_de_caracteres(texte);
    EXPECT_EQ(index.nombre_de_caracteres(), n);
    // Going to n + 1 checks that the index clamps past the end the same way the direct function
    // does.
    for (std::size_t c = 0; c <= n + 1; ++c) {
      EXPECT_EQ(index.octet(c), octet_du_caractere(texte, c)) << c;
    }
    for (std::size_t o = 0; o <= texte.size(); ++o) {
      EXPECT_EQ(index.caractere(o), caractere_de_l_octet(texte, o)) << o;
    }
    // For the short texts, 70 exceeds the character count, so this also checks clamping of the
    // range end.
    EXPECT_EQ(index.extrait(10, 70), sous_texte(texte, 10, 70));
    // Forward in steps, then back and forth.
    CurseurPositions curseur(texte);
    // The step 1 + c % 5 varies between 1 and 5, so the cursor moves forward by different amounts.
    for (std::size_t c = 0; c <= n + 1; c += 1 + c % 5)
      EXPECT_EQ(curseur.octet(c), octet_du_caractere(texte, c)) << c;
    // The order jumps back to the middle, to 0, past the end and back, so the cursor must handle
    // backward moves and restarts, not only forward steps.
    for (const std::size_t c : {n / 2, std::size_t{0}, n + 3, n, std::size_t{1}, n / 3, n / 3 + 70}) {
      EXPECT_EQ(curseur.octet(c), octet_du_caractere(texte, c)) << c;
    }
    EXPECT_EQ(curseur.extrait(10, 70), sous_texte(texte, 10, 70));
    // A start after the end gives an empty string.
    EXPECT_EQ(curseur.extrait(5, 2), "");
  }
}

// The cursor crosses eight bytes at once: texts of characters of every
// length, stray bytes and sequences cut or overlong, walked forward in steps
// of every size, put each position where the plain count does.
TEST(Positions, CurseurSurDesOctetsQuelconques) {
  constexpr std::string_view morceaux[] = {
      "a", "bcdefgh",          "é",        "ß",        "\xC3", "\x80", "\xBF", "\xC1\xBF", "\xC0\x80",
      "€", "\xF0\x9F\x98\x80", "\xE2\x82", "\xDF\xBF", "\xFF"};
  // The fixed seed makes every failing case reproducible from its number.
  std::mt19937 alea(77);
  std::uniform_int_distribution<std::size_t> morceau(0, std::size(morceaux) - 1);
  std::uniform_int_distribution<std::size_t> pas(1, 40);
  for (int cas = 0; cas < 3000; ++cas) {
    std::string texte;
    // 48 random pieces mix whole characters, lone continuation bytes, truncated leads and overlong
    // pairs, so cut sequences fall at every alignment.
    for (int m = 0; m < 48; ++m) texte += morceaux[morceau(alea)];
    const std::size_t n = nombre_de_caracteres(texte);
    CurseurPositions curseur(texte);
    for (std::size_t c = 0; c <= n + 1; c += pas(alea)) {
      // ASSERT ends the case at its first mismatch, and the case number and position are streamed
      // to find it again.
      ASSERT_EQ(curseur.octet(c), octet_du_caractere(texte, c)) << cas << " " << c;
    }
  }
}

TEST(Proprietes, ClassesDeCaracteres) {
  EXPECT_TRUE(est_alphabetique(U'é'));
  EXPECT_FALSE(est_alphabetique(U'1'));
  EXPECT_TRUE(est_numerique(U'²'));
  EXPECT_TRUE(est_numerique(U'Ⅻ'));
  EXPECT_TRUE(est_espace_blanc(U'\u00A0'));
  EXPECT_TRUE(est_espace_blanc(U'\u3000'));
  // U+200B is a zero-width space, yet it is not counted as whitespace, unlike U+00A0 and U+3000
  // above.
  EXPECT_FALSE(est_espace_blanc(U'\u200B'));
  EXPECT_TRUE(est_marque(U'\u0301'));
  EXPECT_TRUE(est_minuscule(U'é'));
  EXPECT_TRUE(est_minuscule(U'ª'));  // Lowercase without being a cased letter
  EXPECT_FALSE(est_minuscule(U'É'));
  EXPECT_FALSE(est_minuscule(U'1'));
  EXPECT_EQ(minuscules(U'É'), U"é");
  EXPECT_EQ(minuscules(U'\u0130'), U"i\u0307");  // full mapping, several characters
  EXPECT_EQ(minuscules(U'Σ'), U"σ");             // no final-sigma context
  // The whole-string form lowercases each character, including "Ç" and "Œ", and keeps spaces as
  // they are.
  EXPECT_EQ(en_minuscules("ÇA Œuvre"), "ça œuvre");
  // Trimming removes the no-break space, spaces, tab and newline at both ends but keeps the space
  // inside.
  EXPECT_EQ(rogner("\u00A0 a b\t\n"), "a b");
  // A text made only of spaces trims to empty.
  EXPECT_EQ(rogner("   "), "");
}

TEST(Normalisation, FormesCanoniques) {
  EXPECT_EQ(nfc("e\u0301"), "é");
  EXPECT_EQ(nfd("é"), "e\u0301");
  EXPECT_EQ(nfc("ﬁ"), "ﬁ");  // never the compatibility forms
  // The decomposition is returned as code points, base letter then combining ring.
  EXPECT_EQ(decomposition_canonique(U'Å'), U"A\u030A");
}

TEST(Citation, EchappementsDesTextes) {
  EXPECT_EQ(citer("xyz"), "\"xyz\"");
  EXPECT_EQ(citer(""), "\"\"");
  // Inside the quotes, the double quote and the backslash are each escaped with a backslash.
  EXPECT_EQ(citer("a\"b\\c"), "\"a\\\"b\\\\c\"");
  // The length 4 keeps the NUL byte in the string; tab, CR, LF and NUL get short named escapes.
  EXPECT_EQ(citer(std::string("\t\r\n\0", 4)), "\"\\t\\r\\n\\0\"");
  EXPECT_EQ(citer("\x01"), "\"\\u{1}\"");
  // A combining mark is escaped even after a base letter, so an invisible accent shows, while
  // precomposed "é" and "à" stay as they are.
  EXPECT_EQ(citer("e\u0301"), "\"e\\u{301}\"");
  EXPECT_EQ(citer("é à"), "\"é à\"");
  EXPECT_EQ(citer("\u00A0"), "\"\\u{a0}\"");
}

TEST(ChercherSousChaine, DerniereOccurrenceEnOctets) {
  // Bytes: space 0, "é" 1–2, space 3, "a" 4, space 5, "é" 6–7, space 8; " é " occurs at 0 and at
  // 5, and the last one, 5, is returned as a byte offset.
  EXPECT_EQ(chercher_sous_chaine(" é a é ", " é "), 5u);
  EXPECT_FALSE(chercher_sous_chaine("abc", "d").has_value());
}

}  // namespace
}  // namespace pseudonymisation
