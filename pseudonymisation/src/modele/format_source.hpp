// A document's format, known from its file extension alone (never from its content).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace pseudonymisation {

// The codes are stable: they are how a format travels between the reading and its callers.
enum class FormatSource : std::uint8_t {
  Txt = 0,
  Docx = 1,
  Csv = 2,
  Xlsx = 3,
  Pptx = 4,
  Pdf = 5,
  Xml = 6,
  Rtf = 7,
  Html = 8,
  Md = 9,
  Aucun = 255,  // an extension no reader takes; never reaches a reader nor the store
};

// The format's name as messages and the store write it ("txt", "docx"...); empty for Aucun.
std::string_view nom_du_format(FormatSource format);

// Exact, case-sensitive match with one of the ten names; anything else is Aucun.
FormatSource format_depuis_extension_stricte(std::string_view extension);

// For an extension the caller has already lower-cased: also takes "htm" and "markdown".
FormatSource format_depuis_extension(std::string_view extension);

// The twelve extensions read, for the user: the ten names in code order, then htm and markdown.
std::span<const std::string_view> extensions_prises_en_charge();

}  // namespace pseudonymisation
