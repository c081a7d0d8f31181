// The flat lists by text against a plain ordered map filled the same way:
// keys that share their beginnings, that are one another's prefixes, empty,
// of one byte or accented, values repeated in a row or further apart, tables
// grown from nothing or reserved.
#include "gazetteer/raccourcis/listes_par_texte.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace pseudonymisation {
namespace {

constexpr std::array<std::string_view, 10> bouts = {"jean", "j", "d'", "é", "-", "du", "marc", "e", " ", "ç"};

std::string cle_de_liste_au_hasard(std::mt19937& alea) {
  std::string texte;
  for (std::size_t n = alea() % 4; n > 0; --n) texte += bouts[alea() % bouts.size()];
  return texte;
}

// What the lists must hold: each key's values in filing order, the value just
// filed under the same key left out.
using ListesAttendues = std::map<std::string, std::vector<std::uint32_t>, std::less<>>;

TEST(ListesParTexte, MemesListesQuUneTableOrdonnee) {
  std::mt19937 alea(17);
  for (int essai = 0; essai < 300; ++essai) {
    ListesParTexte<std::uint32_t> listes;
    if (essai % 2 == 0) listes.reserver(alea() % 40);
    ListesAttendues attendu;
    std::vector<std::string> ordre;  // keys in the order first filed
    std::uint32_t valeur = 0;
    for (std::size_t n = alea() % 200; n > 0; --n) {
      const std::string cle = cle_de_liste_au_hasard(alea);
      if (alea() % 3 != 0) valeur += alea() % 3;  // increasing, often the same again
      listes.ajouter(cle, valeur);
      auto [place, nouvelle] = attendu.try_emplace(cle);
      if (nouvelle) ordre.push_back(cle);
      if (place->second.empty() || place->second.back() != valeur) place->second.push_back(valeur);
    }
    listes.terminer();

    ASSERT_EQ(listes.size(), attendu.size());
    ASSERT_EQ(listes.empty(), attendu.empty());
    for (std::size_t k = 0; k < ordre.size(); ++k) {
      ASSERT_EQ(listes.cle(k), ordre[k]);
      const auto liste = listes.liste(k);
      ASSERT_EQ(std::vector<std::uint32_t>(liste.begin(), liste.end()), attendu.at(ordre[k])) << ordre[k];
      ASSERT_EQ(listes.empreinte_de(k), TableDeBits::empreinte(ordre[k]));
    }
    // Filed keys and others, most of them near a filed one.
    for (int q = 0; q < 100; ++q) {
      const std::string cle = q % 2 == 0 && !ordre.empty()
                                  ? ordre[alea() % ordre.size()] + cle_de_liste_au_hasard(alea)
                                  : cle_de_liste_au_hasard(alea);
      const auto trouvee = attendu.find(cle);
      const auto liste = listes.trouver(cle);
      ASSERT_EQ(std::vector<std::uint32_t>(liste.begin(), liste.end()),
                trouvee == attendu.end() ? std::vector<std::uint32_t>() : trouvee->second)
          << "«" << cle << "»";
      ASSERT_EQ(listes.contains(cle), trouvee != attendu.end());
      const auto par_empreinte = listes.trouver(cle, TableDeBits::empreinte(cle));
      ASSERT_TRUE(std::equal(liste.begin(), liste.end(), par_empreinte.begin(), par_empreinte.end()));
    }
  }
}

TEST(ListesParTexte, VideSansRienDeposer) {
  ListesParTexte<std::size_t> listes;
  EXPECT_TRUE(listes.trouver("").empty());
  listes.terminer();
  EXPECT_TRUE(listes.empty());
  EXPECT_FALSE(listes.contains("jean"));
}

}  // namespace
}  // namespace pseudonymisation
