/*
 * One table, indexed by the FormatSource code, serves both directions: its first ten entries are
 * the stored names and its last two are spellings accepted only by format_depuis_extension.
 */
#include "modele/format_source.hpp"

#include <array>

namespace pseudonymisation {

namespace {

constexpr std::array<std::string_view, 12> extensions = {
    "txt", "docx", "csv", "xlsx", "pptx", "pdf", "xml", "rtf", "html", "md", "htm", "markdown",
};
constexpr std::size_t nombre_de_formats = 10;

}  // namespace

std::string_view nom_du_format(FormatSource format) {
  const auto code = static_cast<std::size_t>(format);
  // Aucun is 255, past the ten names, so it yields an empty view.
  return code < nombre_de_formats ? extensions[code] : std::string_view();
}

FormatSource format_depuis_extension_stricte(std::string_view extension) {
  // Scans only the ten names, so "htm" at index 10 never matches here.
  for (std::size_t code = 0; code < nombre_de_formats; ++code) {
    if (extensions[code] == extension) return static_cast<FormatSource>(code);
  }
  return FormatSource::Aucun;
}

FormatSource format_depuis_extension(std::string_view extension) {
  if (extension == "markdown") return FormatSource::Md;
  if (extension == "htm") return FormatSource::Html;
  return format_depuis_extension_stricte(extension);
}

std::span<const std::string_view> extensions_prises_en_charge() { return extensions; }

}  // namespace pseudonymisation
