#include "ingestion/texte_markdown.hpp"

#include <gtest/gtest.h>

namespace pseudonymisation {
namespace {

TEST(TexteMarkdown, MarquesDeBlocsRetirees) {
  const std::pair<std::string_view, std::string_view> cas[] = {
      {"## Titre", "Titre"},
      {"#", ""},
      {"#urgent à traiter", "#urgent à traiter"},
      {"> > - 3. mot", "mot"},
      {"  * puce  ", "puce"},
      {"+ plus", "plus"},
      {"12. douze", "douze"},
      {"12.pas une liste", "12.pas une liste"},
      {"- # - titre dans une liste", "titre dans une liste"},
      {"----", ""},
      {"***", ""},
      {"-----", "-----"},
      {"**gras** `code` | a | b |", "**gras** `code` | a | b |"},
      {"\u00A0## insécable", "insécable"},
  };
  for (const auto& [ligne, attendu] : cas) EXPECT_EQ(texte_markdown(ligne), attendu) << ligne;
}

TEST(TexteMarkdown, LiensEtImages) {
  const std::pair<std::string_view, std::string_view> cas[] = {
      {"voir [le site](https://exemple.fr) ici", "voir le site ici"},
      {"![logo de l'étude](logo.png)", "logo de l'étude"},
      {"[a] (b)", "[a] (b)"},
      {"[sans fin](x", "[sans fin](x"},
      {"[a][b](c)", "[a]b"},
      {"![", "!["},
      {"![x](y)![z](w)", "xz"},
  };
  for (const auto& [ligne, attendu] : cas) EXPECT_EQ(texte_markdown(ligne), attendu) << ligne;
}

TEST(TexteMarkdown, BlocsDeCodeEtLignes) {
  EXPECT_EQ(texte_markdown("avant\r\n```python\n    # garde\n  [a](b)\n```\n# après\n"),
            "avant\n    # garde\n  [a](b)\naprès");
}

}  // namespace
}  // namespace pseudonymisation
