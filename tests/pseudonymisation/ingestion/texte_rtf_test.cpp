#include "ingestion/texte_rtf.hpp"

#include <gtest/gtest.h>

namespace pseudonymisation {
namespace {

TEST(TexteRtf, EchappementsEtMotsDeControle) {
  const std::pair<std::string_view, std::string_view> cas[] = {
      {"{\\rtf1 caf\\'e9}", "café"},
      {"{\\rtf1 \\'+9|\\'zz|\\'9}", "\t||"},
      {"{\\rtf1 \\u8364?}", "€"},
      {"{\\rtf1 \\u8364\\'80 suite}", "€ suite"},
      {"{\\rtf1 \\uc0\\u8364 ?}", "€?"},
      {"{\\rtf1 {\\uc2\\u233 xy}\\u233 xy}", "ééy"},
      {"{\\rtf1 \\u-8192?}", "\uE000"},
      {"{\\rtf1 \\u55296?}", ""},
      {"{\\rtf1 un\\par deux\\line trois\\tab quatre\\cell cinq}", "un\ndeux\ntrois\tquatre\tcinq"},
      {"{\\rtf1 {\\*\\generator Riched20;}texte}", "texte"},
      {"{\\rtf1 {\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0;}{\\info{\\author Jean Dupont}}corps}", "corps"},
      {"{\\rtf1 a\\\\b\\{c\\}d\\~e\\-f\\_g}", "a\\b{c}d\u00A0efg"},
      {"{\\rtf1 a\r\nb\\\nc\\\rd}", "ab\nc\nd"},
      {"{\\rtf1 \x81\x80\x9D\xE9}", "\uFFFD€\uFFFDé"},
      {"{\\rtf1 fin\\", "fin\\"},
      {"{\\rtf1 }}}} ouvert {{ sans fin", " ouvert  sans fin"},
      {"{\\rtf1 \\b-gras\\b0 \\fs99999999999999999999 x}", "grasx"},
  };
  for (const auto& [rtf, texte] : cas) EXPECT_EQ(texte_rtf(rtf).value(), texte) << rtf;
}

TEST(TexteRtf, CaracteresHorsPlanDeBaseRecomposes) {
  // U+1F600 written as its two UTF-16 halves, each with its fallback.
  EXPECT_EQ(texte_rtf("{\\rtf1 a\\u-10179?\\u-8704?b}").value(), "a\U0001F600b");
  // A high half not followed by a low one right after its fallback is dropped.
  EXPECT_EQ(texte_rtf("{\\rtf1 a\\u-10179?x\\u-8704?b}").value(), "axb");
  // A low half that comes first yields nothing, and so does a high half left at the end.
  EXPECT_EQ(texte_rtf("{\\rtf1 \\u-8704?\\u-10179?}").value(), "");
}

TEST(TexteRtf, PasUnRtf) {
  // The check is exact and case-sensitive from the first byte: empty input, a cut prefix,
  // upper-case RTF and a leading space all give the same message.
  for (const std::string_view octets : {"", "{\\rt", "{\\RTF1}", " {\\rtf1}"}) {
    EXPECT_EQ(texte_rtf(octets).error(),
              ErreurPseudonymisation(VarianteErreur::LectureSource,
                                     "ce fichier ne commence pas par « {\\rtf » : ce n'est pas un RTF"));
  }
}

TEST(TexteRtf, ImbricationLimiteeA4096Groupes) {
  // The document's own brace opens the first group after the root.
  const auto groupes = [](std::size_t n) { return "{\\rtf1 " + std::string(n - 1, '{') + "x"; };
  // Groups still open at the end are not an error. groupes(4095) is accepted, while groupes(4096),
  // one level deeper, is refused.
  EXPECT_EQ(texte_rtf(groupes(4095)).value(), "x");
  EXPECT_EQ(
      texte_rtf(groupes(4096)).error(),
      ErreurPseudonymisation(VarianteErreur::LectureSource,
                             "plus de 4 096 groupes RTF imbriqués : fichier refusé (piégé ou corrompu)"));
}

}  // namespace
}  // namespace pseudonymisation
