// One segment of a document as the reading cuts it, before the store keeps it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pseudonymisation {

enum class TypeSegment : std::uint8_t { Paragraphe, FenetreAsr, Champ };
enum class Sensibilite : std::uint8_t { Basse, Moyenne, Haute };
enum class OrigineSensibilite : std::uint8_t { Defaut, Regle, Validation };

struct DescripteurSegment {
  std::optional<std::string> libelle;
  std::uint64_t ordre = 0;
  std::uint64_t debut = 0;  // character positions into the document's text, end exclusive
  std::uint64_t fin = 0;
  TypeSegment type_segment = TypeSegment::Paragraphe;
  Sensibilite sensibilite = Sensibilite::Basse;
  OrigineSensibilite origine_sensibilite = OrigineSensibilite::Defaut;

  friend bool operator==(const DescripteurSegment&, const DescripteurSegment&) = default;
};

}  // namespace pseudonymisation
