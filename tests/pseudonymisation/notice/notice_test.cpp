/*
 * Checks the fixed data-licence notice. It must be the same text on each call, use only LF line
 * endings, start and end with a newline and hold 90 lines. Its framing rules must be 76 characters
 * wide, and its embedded notice must start and end at set lines.
 */
#include "notice/notice.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "unicode/utf8.hpp"

namespace pseudonymisation {
namespace {

std::vector<std::string> lignes(const std::string& texte) {
  std::vector<std::string> sortie;
  std::stringstream flux(texte);
  for (std::string l; std::getline(flux, l);) sortie.push_back(l);
  return sortie;
}

TEST(Notice, TexteFixeSansRetourChariotEtAuxReglesDe76Caracteres) {
  const std::string& notice = texte_licences_donnees();
  EXPECT_EQ(notice, texte_licences_donnees());
  EXPECT_EQ(notice.find('\r'), std::string::npos);
  ASSERT_EQ(notice.front(), '\n');
  ASSERT_EQ(notice.back(), '\n');
  const auto l = lignes(notice);
  ASSERT_EQ(l.size(), 90u);
  // Characters are counted rather than bytes, so a rule built from multi-byte characters still
  // measures 76.
  EXPECT_EQ(nombre_de_caracteres(l[1]), 76u);
  EXPECT_EQ(nombre_de_caracteres(l[89]), 76u);
  EXPECT_EQ(l[9], "  Fichier embarqué : lexique-fr-formes.txt.gz");
  EXPECT_EQ(l[15], std::string(21, ' ') + "l'obtenir, de le modifier et de le redistribuer");
  // The notice of origin: 67 lines, each behind two spaces, from its opening rule.
  EXPECT_EQ(l[21].substr(0, 4), "  __");
  EXPECT_NE(l[87].find("réforme de 1990."), std::string::npos);
  EXPECT_EQ(l[88], "");
}

}  // namespace
}  // namespace pseudonymisation
