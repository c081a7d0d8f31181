// The stored spellings of a segment's enumerations and of a document's format.
// Only the ten formats that a reader takes are spelled: the unsupported code
// never reaches a stored document, and reading refuses any other text.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "ingestion/descripteur_segment.hpp"
#include "ingestion/format_source.hpp"
#include "json/json.hpp"

namespace pseudonymisation::json {

// Each specialisation gives the enumeration's name and pairs every enumerator with the text stored
// for it; all spellings are lower-case ASCII without accents.
template <>
struct EnumerationJson<TypeSegment> {
  static constexpr std::string_view nom = "TypeSegment";
  // Stored documents hold these words, and reading refuses any other text, so renaming a spelling
  // makes segments stored under the old one unreadable.
  static constexpr std::array valeurs = {std::pair{TypeSegment::Paragraphe, std::string_view("paragraphe")},
                                         std::pair{TypeSegment::FenetreAsr, std::string_view("fenetre_asr")},
                                         std::pair{TypeSegment::Champ, std::string_view("champ")}};
};

template <>
struct EnumerationJson<Sensibilite> {
  static constexpr std::string_view nom = "Sensibilite";
  // A Sensibilite enumerator missing from this array would have no stored spelling.
  static constexpr std::array valeurs = {std::pair{Sensibilite::Basse, std::string_view("basse")},
                                         std::pair{Sensibilite::Moyenne, std::string_view("moyenne")},
                                         std::pair{Sensibilite::Haute, std::string_view("haute")}};
};

template <>
struct EnumerationJson<OrigineSensibilite> {
  static constexpr std::string_view nom = "OrigineSensibilite";
  // The three origins are stored as the words defaut, regle and validation.
  static constexpr std::array valeurs = {
      std::pair{OrigineSensibilite::Defaut, std::string_view("defaut")},
      std::pair{OrigineSensibilite::Regle, std::string_view("regle")},
      std::pair{OrigineSensibilite::Validation, std::string_view("validation")}};
};

template <>
struct EnumerationJson<FormatSource> {
  static constexpr std::string_view nom = "FormatSource";
  // Each format is spelled as its usual file extension in lower case; FormatSource::Aucun has no
  // pair.
  static constexpr std::array valeurs = {std::pair{FormatSource::Txt, std::string_view("txt")},
                                         std::pair{FormatSource::Docx, std::string_view("docx")},
                                         std::pair{FormatSource::Csv, std::string_view("csv")},
                                         std::pair{FormatSource::Xlsx, std::string_view("xlsx")},
                                         std::pair{FormatSource::Pptx, std::string_view("pptx")},
                                         std::pair{FormatSource::Pdf, std::string_view("pdf")},
                                         std::pair{FormatSource::Xml, std::string_view("xml")},
                                         std::pair{FormatSource::Rtf, std::string_view("rtf")},
                                         std::pair{FormatSource::Html, std::string_view("html")},
                                         std::pair{FormatSource::Md, std::string_view("md")}};
};

}  // namespace pseudonymisation::json
