// The result of reading one source document: its text, its segments, the
// fingerprint of its bytes and, for tables, its columns.
#pragma once

#include <string>
#include <vector>

#include "ingestion/table_source.hpp"
#include "modele/documents.hpp"
#include "modele/format_source.hpp"

namespace pseudonymisation {

struct DocumentExtrait {
  std::string texte;             // canonical form (normaliser_texte) or the table text
  std::string empreinte_source;  // SHA-256 of the bytes as received, before any decoding
  std::vector<DescripteurSegment> segments;
  std::vector<ColonneSource> colonnes;  // empty unless the source is a table
  FormatSource format = FormatSource::Txt;

  friend bool operator==(const DocumentExtrait&, const DocumentExtrait&) = default;
};

}  // namespace pseudonymisation
