/*
 * Tests the mapping between each source format's one-byte code and its lowercase extension. The
 * strict lookup accepts only the exact canonical names, while the lenient lookup also accepts the
 * aliases "htm" and "markdown". Both lookups give Aucun for a case change, a leading dot, trailing
 * spaces or an unknown extension. The list of supported extensions gives the ten canonical names
 * in code order, then the two aliases.
 */
#include "modele/format_source.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pseudonymisation {
namespace {

TEST(FormatSource, CodesEtNoms) {
  // Codes run from 0 to 9 in this order, and each pass checks that strict lookup, naming and
  // lenient lookup all agree on the same format.
  const std::vector<std::pair<std::string_view, std::uint8_t>> attendus = {
      {"txt", 0}, {"docx", 1}, {"csv", 2}, {"xlsx", 3}, {"pptx", 4},
      {"pdf", 5}, {"xml", 6},  {"rtf", 7}, {"html", 8}, {"md", 9},
  };
  for (const auto& [nom, code] : attendus) {
    const FormatSource format = format_depuis_extension_stricte(nom);
    EXPECT_EQ(static_cast<std::uint8_t>(format), code) << nom;
    EXPECT_EQ(nom_du_format(format), nom);
    EXPECT_EQ(format_depuis_extension(nom), format);
  }
  // Aucun sits at 255, outside the 0 to 9 range, and it has an empty name, so it cannot collide
  // with a real extension.
  EXPECT_EQ(static_cast<std::uint8_t>(FormatSource::Aucun), 255);
  EXPECT_EQ(nom_du_format(FormatSource::Aucun), "");
}

TEST(FormatSource, AliasCasseEtExtensionsInconnues) {
  EXPECT_EQ(format_depuis_extension_stricte("DOCX"), FormatSource::Aucun);
  EXPECT_EQ(format_depuis_extension("docx"), FormatSource::Docx);
  EXPECT_EQ(format_depuis_extension_stricte("htm"), FormatSource::Aucun);
  EXPECT_EQ(format_depuis_extension_stricte("markdown"), FormatSource::Aucun);
  EXPECT_EQ(format_depuis_extension("htm"), FormatSource::Html);
  EXPECT_EQ(format_depuis_extension("markdown"), FormatSource::Md);
  // "Md", ".txt" and "txt " show that the lenient lookup neither folds case nor strips dots or
  // spaces; it only adds the two aliases.
  for (std::string_view autre : {"", "doc", "xls", "ppt", "odt", "jpeg", "Md", ".txt", "txt "}) {
    EXPECT_EQ(format_depuis_extension(autre), FormatSource::Aucun) << autre;
  }
}

TEST(FormatSource, ExtensionsPrisesEnCharge) {
  const auto liste = extensions_prises_en_charge();
  const std::vector<std::string_view> attendue = {"txt", "docx", "csv",  "xlsx", "pptx", "pdf",
                                                  "xml", "rtf",  "html", "md",   "htm",  "markdown"};
  EXPECT_EQ(std::vector<std::string_view>(liste.begin(), liste.end()), attendue);
}

}  // namespace
}  // namespace pseudonymisation
