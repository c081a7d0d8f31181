// Attribute values of the tag the XML reader just delivered.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "ingestion/lecteur_xml.hpp"

namespace pseudonymisation {

// The value of the first attribute of the last start or empty tag whose local
// name is `nom_local` ("id" finds r:id), its references resolved; nothing when
// the tag has none. The error describes a bad reference.
tl::expected<std::optional<std::string>, std::string> attribut(const LecteurXml& lecteur,
                                                               std::string_view nom_local);

}  // namespace pseudonymisation
