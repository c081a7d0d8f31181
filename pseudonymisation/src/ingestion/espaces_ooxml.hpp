// The namespaces that carry the text of Office Open XML parts, in the
// transitional (ECMA-376) and strict (ISO/IEC 29500 Strict) spellings.
#pragma once

#include <optional>
#include <string_view>

namespace pseudonymisation {

// A namespace test receives the namespace the XML reader resolved for an
// element, absent when the element is bound to none (which never passes).
using TestEspace = bool (*)(std::optional<std::string_view> espace);

bool est_espace_wordprocessingml(std::optional<std::string_view> espace);  // Word documents
bool est_espace_drawingml(std::optional<std::string_view> espace);         // slides
bool est_espace_compatibilite(std::optional<std::string_view> espace);     // Markup Compatibility

}  // namespace pseudonymisation
