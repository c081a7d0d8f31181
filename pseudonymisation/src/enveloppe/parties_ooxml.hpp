// Pieces shared by the three Office packages: the XML declaration, the
// namespaces and relationship types (transitional ECMA-376), and the two parts
// every package has. Internal to the module.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pseudonymisation::ooxml {

inline constexpr std::string_view declaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

inline constexpr std::string_view ns_types = "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr std::string_view ns_relations =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view ns_w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr std::string_view ns_s = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view ns_p = "http://schemas.openxmlformats.org/presentationml/2006/main";
inline constexpr std::string_view ns_a = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr std::string_view ns_r =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The last word of a relationship type under ns_r: "officeDocument", "worksheet",
// "slide", "slideMaster", "slideLayout", "theme".
struct Relation {
  std::string id;
  std::string_view type;
  std::string cible;
};

// A relationships part: `<Relationships>` with one `<Relationship Id Type Target/>`
// per relation, or a self-closing root when there is none.
std::string relations(const std::vector<Relation>& liste);

// "[Content_Types].xml": the defaults for rels and xml, then one override per
// (part name, content type).
std::string types_de_contenu(const std::vector<std::pair<std::string, std::string_view>>& surcharges);

}  // namespace pseudonymisation::ooxml
