// The stored JSON form of documents, segments and numbered copies: keys in
// declaration order, absent optional values left out. Only the ten formats
// that a reader takes are spelled: the unsupported code never reaches a
// stored document, and reading refuses any other text.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "json/json.hpp"
#include "modele/documents.hpp"

namespace pseudonymisation {

// Each of the three TypeSegment enumerators is paired with its stored text; the multi-word kind is
// spelled with an underscore, "fenetre_asr", unlike the hyphens of Approche in envois_json.hpp.
template <>
struct EnumerationJson<TypeSegment> {
  static constexpr std::string_view nom = "TypeSegment";
  static constexpr std::array valeurs = {std::pair{TypeSegment::Paragraphe, std::string_view("paragraphe")},
                                         std::pair{TypeSegment::FenetreAsr, std::string_view("fenetre_asr")},
                                         std::pair{TypeSegment::Champ, std::string_view("champ")}};
};

// Every sensitivity level has a lower-case spelling, so a stored segment always carries one of
// "basse", "moyenne" or "haute".
template <>
struct EnumerationJson<Sensibilite> {
  static constexpr std::string_view nom = "Sensibilite";
  static constexpr std::array valeurs = {std::pair{Sensibilite::Basse, std::string_view("basse")},
                                         std::pair{Sensibilite::Moyenne, std::string_view("moyenne")},
                                         std::pair{Sensibilite::Haute, std::string_view("haute")}};
};

// The last value, "validation", marks a level set by a human, which reclasser then holds against
// anything but another validation.
template <>
struct EnumerationJson<OrigineSensibilite> {
  static constexpr std::string_view nom = "OrigineSensibilite";
  static constexpr std::array valeurs = {
      std::pair{OrigineSensibilite::Defaut, std::string_view("defaut")},
      std::pair{OrigineSensibilite::Regle, std::string_view("regle")},
      std::pair{OrigineSensibilite::Validation, std::string_view("validation")}};
};

// The ten names are spelled exactly as the first ten entries of the extension table in
// format_source.cpp, in code order, so nom_du_format and the stored text agree; Aucun (255) has no
// pair, and the aliases "htm" and "markdown" are file extensions only, never stored names.
template <>
struct EnumerationJson<FormatSource> {
  static constexpr std::string_view nom = "FormatSource";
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

// Lists all seven members of DocumentIngere in the struct's own order; the two std::optional
// members use facultatif and every other member uses requis.
template <>
struct EnregistrementJson<DocumentIngere> {
  using D = DocumentIngere;
  static constexpr std::string_view nom = "DocumentIngere";
  static constexpr auto champs = std::tuple{
      requis("id", &D::id),
      requis("format", &D::format),
      requis("empreinte_source", &D::empreinte_source),
      facultatif("chemin_original", &D::chemin_original),
      facultatif("meta", &D::meta),
      requis("date_ingestion", &D::date_ingestion),
      requis("nb_caracteres", &D::nb_caracteres),
  };
};

// Nine fields in SegmentSource's declaration order, so the offsets debut and fin come right after
// type_segment; libelle, the only optional member, alone uses facultatif.
template <>
struct EnregistrementJson<SegmentSource> {
  using S = SegmentSource;
  static constexpr std::string_view nom = "SegmentSource";
  static constexpr auto champs = std::tuple{
      requis("id", &S::id),
      requis("document_id", &S::document_id),
      requis("ordre", &S::ordre),
      requis("type_segment", &S::type_segment),
      requis("debut", &S::debut),
      requis("fin", &S::fin),
      facultatif("libelle", &S::libelle),
      requis("sensibilite", &S::sensibilite),
      requis("origine_sensibilite", &S::origine_sensibilite),
  };
};

// Both members of a numbered copy use requis; indice is an unsigned 32-bit count, unlike the
// 64-bit numbers of documents and segments.
template <>
struct EnregistrementJson<FichierNumerote> {
  static constexpr std::string_view nom = "FichierNumerote";
  static constexpr auto champs =
      std::tuple{requis("indice", &FichierNumerote::indice), requis("source", &FichierNumerote::source)};
};

}  // namespace pseudonymisation
