// Whether a document is clearly in another language than French, from the
// counts of very frequent short words. Short or ambiguous texts pass as French.
#pragma once

#include <optional>
#include <string_view>

namespace pseudonymisation {

// "anglais", "allemand", "espagnol" or "italien" when that language clearly
// dominates; nothing otherwise (never "français"). The name has static storage.
std::optional<std::string_view> detecter_langue(std::string_view texte);

}  // namespace pseudonymisation
