#include "ingestion/texte_html.hpp"

#include <gtest/gtest.h>

namespace pseudonymisation {
namespace {

TEST(TexteHtml, BlocsTexteEtElementsSautes) {
  const std::pair<std::string_view, std::string_view> cas[] = {
      {"<p>un</p><p>deux</p>", "\nun\n\ndeux\n"},
      {"a<br>b", "a\n\nb"},
      {"<script>alert('x')</script><style>p{}</style>texte", "texte"},
      {"<img alt=\"Jean Dupont\" src=\"x.png\"><a href=\"https://exemple.fr\">lien</a>", "lien"},
      {"<html><head><title>titre</title></head><body><!-- note -->corps</body></html>", "corps"},
      {"<!DOCTYPE html><template>t</template><span>a</span><noscript>n</noscript><svg><text>s</text></svg>b",
       "ab"},
      {"<span>  a &amp; b&nbsp;</span>", "  a & b\u00A0"},
      {"<UL><LI>un<LI>deux</UL>", "\n\nun\n\ndeux\n\n"},
      {"<table><tr><td>a</td><td>b</td></tr></table>", "\n\n\na\n\nb\n\n\n"},
      {"<em>mise</em> en <b>valeur</b>", "mise en valeur"},
      {"", ""},
  };
  for (const auto& [html, texte] : cas) EXPECT_EQ(texte_html(html).value(), texte) << html;
}

// Nested spans are cheap for the parser: document 0, html 1, body 2, the n-th span n + 2, its text n + 3.
std::string spans_imbriques(std::size_t n) {
  std::string html;
  html.reserve(n * 6 + 1);
  for (std::size_t i = 0; i < n; ++i) html += "<span>";
  return html + "x";
}

TEST(TexteHtml, ProfondeurLimitee) {
  EXPECT_EQ(texte_html(spans_imbriques(profondeur_html_max - 3)).value(), "x");
  const auto trop = texte_html(spans_imbriques(profondeur_html_max - 2));
  ASSERT_FALSE(trop.has_value());
  EXPECT_EQ(trop.error(), ErreurPseudonymisation(VarianteErreur::LectureSource,
                                                 "HTML trop profond : plus de 65536 niveaux — refus"));
}

}  // namespace
}  // namespace pseudonymisation
