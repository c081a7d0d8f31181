/*
 * Gives the decoded value of one attribute of the tag the XML reader last delivered. It matches on
 * the local name only and takes the first match. It copies the raw value while replacing each
 * "&...;" reference with the character resolve_reference returns for it.
 */
#include "ingestion/attribut_xml.hpp"

#include <fmt/format.h>

#include "ingestion/reference_xml.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

tl::expected<std::optional<std::string>, std::string> attribut(const LecteurXml& lecteur,
                                                               std::string_view nom_local) {
  // Only the first attribute with this local name is decoded; any later one with the same name is
  // never reached.
  for (const AttributXml& a : lecteur.attributs()) {
    if (a.nom_local != nom_local) continue;
    std::string valeur;
    std::string_view reste = a.valeur;
    while (!reste.empty()) {
      const std::size_t esperluette = reste.find('&');
      // With no '&' left, substr(0, npos) appends the whole rest before the loop ends.
      valeur += reste.substr(0, esperluette);
      if (esperluette == std::string_view::npos) break;
      const std::size_t fin = reste.find(';', esperluette);
      if (fin == std::string_view::npos) {
        return tl::unexpected(fmt::format("référence non terminée dans l'attribut « {} »", a.nom));
      }
      // Example: for "a&x;b" this passes "x", then appends "b" on the next turn.
      const auto c = resoudre_reference(reste.substr(esperluette + 1, fin - esperluette - 1));
      if (!c) return tl::unexpected(fmt::format("référence invalide dans l'attribut « {} »", a.nom));
      ajouter_utf8(valeur, *c);
      reste.remove_prefix(fin + 1);
    }
    return valeur;
  }
  return std::nullopt;
}

}  // namespace pseudonymisation
