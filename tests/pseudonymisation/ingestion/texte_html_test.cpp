#include "ingestion/texte_html.hpp"

#include <gtest/gtest.h>

#include "ingestion/arbre_html.hpp"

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

TEST(ProfondeurDesBalises, CommeLaPileDesElementsOuvertsDeLAnalyseur) {
  struct Cas {
    std::string html;
    std::size_t profondeur;
  } const cas[] = {
      {"<div><div><div>x", 3},
      {"<DIV><div></Div></div><div>", 1},
      {"<div></span></x></span><div>", 2},
      {"<div><br><img src='a>b'><hr/><input value=\"<div>\">", 1},
      {"<div title=\"<div><div>\" class=a>", 1},
      {"<script><div><div></script ><div>", 1},
      {"<textarea><div></textarea><div>", 1},
      {"<style>a{}</styles><div></style><div>", 1},
      {"<!-- <div><div> --><div><!DOCTYPE html><?xml x?>", 1},
      {"<html><head></head><body><div>", 1},
      {"<p>a<p>b<p>c", 1},
      {"<ul><li>a<li>b<li>c<table><tr><td>1<td>2<tr><td>3", 5},
      {"<b><i><u>x</b>", 0},
      {"<svg><path/><path/><g><path/></g>", 1},
      {"<div/><div/>", 2},
      {"a < b <3 </ > <", 0},
      {"<plaintext><div><div>", 0},
  };
  for (const auto& [html, profondeur] : cas) EXPECT_EQ(profondeur_des_balises(html, 100), profondeur) << html;
  // It stops counting once past the bound.
  std::string dix;
  for (int i = 0; i < 10; ++i) dix += "<div>";
  EXPECT_EQ(profondeur_des_balises(dix, 3), 4u);
}

TEST(TexteHtml, UneImbricationHostileRefuseeAvantLAnalyseur) {
  // 500 KB of nested div: the parser alone would spend about a minute on it.
  std::string divs;
  for (int i = 0; i < 100000; ++i) divs += "<div>";
  // The same, with end tags of no open element, which the parser ignores.
  std::string masquee;
  for (int i = 0; i < 100000; ++i) masquee += "<div></i>";
  for (const std::string& html : {divs, masquee}) {
    const auto lu = texte_html(html);
    ASSERT_FALSE(lu.has_value());
    EXPECT_EQ(lu.error(), ErreurPseudonymisation(VarianteErreur::LectureSource,
                                                 "HTML trop profond : plus de 65536 niveaux — refus"));
  }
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
