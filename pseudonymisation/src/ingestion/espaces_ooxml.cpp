/*
 * Recognises the WordprocessingML, DrawingML and Markup Compatibility namespaces by exact string
 * comparison. An absent namespace compares unequal to every string, so an element bound to no
 * namespace fails each test.
 */
#include "ingestion/espaces_ooxml.hpp"

namespace pseudonymisation {

bool est_espace_wordprocessingml(std::optional<std::string_view> espace) {
  return espace == "http://schemas.openxmlformats.org/wordprocessingml/2006/main" ||
         espace == "http://purl.oclc.org/ooxml/wordprocessingml/main";
}

bool est_espace_drawingml(std::optional<std::string_view> espace) {
  return espace == "http://schemas.openxmlformats.org/drawingml/2006/main" ||
         espace == "http://purl.oclc.org/ooxml/drawingml/main";
}

bool est_espace_compatibilite(std::optional<std::string_view> espace) {
  return espace == "http://schemas.openxmlformats.org/markup-compatibility/2006";
}

}  // namespace pseudonymisation
