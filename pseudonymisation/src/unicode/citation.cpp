/*
 * Renders a text as a quoted literal for diagnostics, reading it code point by code point and
 * escaping whatever would be invisible or ambiguous.
 */
#include "unicode/citation.hpp"

#include <fmt/format.h>
#include <unicode/uchar.h>

#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

bool est_imprimable(char32_t c) {
  if (c == U' ') return true;
  const auto masque = U_GET_GC_MASK(static_cast<UChar32>(c));
  // Control, format, surrogate, private-use and unassigned characters and all separators are
  // refused; the plain space was accepted above, so only other spaces such as U+00A0 get escaped.
  constexpr auto exclus = U_GC_CC_MASK | U_GC_CF_MASK | U_GC_CS_MASK | U_GC_CO_MASK | U_GC_CN_MASK |
                          U_GC_ZL_MASK | U_GC_ZP_MASK | U_GC_ZS_MASK;
  return (masque & exclus) == 0;
}

}  // namespace

std::string citer(std::string_view texte) {
  std::string sortie = "\"";
  pour_chaque_caractere(texte, [&](char32_t c, std::size_t, std::size_t) {
    switch (c) {
      case U'"': sortie += "\\\""; return;
      case U'\\': sortie += "\\\\"; return;
      case U'\t': sortie += "\\t"; return;
      case U'\r': sortie += "\\r"; return;
      case U'\n': sortie += "\\n"; return;
      case U'\0': sortie += "\\0"; return;
      default: break;
    }
    if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_GRAPHEME_EXTEND) || !est_imprimable(c)) {
      sortie += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
    } else {
      ajouter_utf8(sortie, c);
    }
  });
  sortie += '"';
  return sortie;
}

}  // namespace pseudonymisation
