// The stored JSON form of documents, segments and numbered copies: keys in
// declaration order, absent optional values left out.
#pragma once

#include "ingestion/segment_json.hpp"
#include "json/json.hpp"
#include "modele/documents.hpp"

namespace pseudonymisation::json {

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

template <>
struct EnregistrementJson<FichierNumerote> {
  static constexpr std::string_view nom = "FichierNumerote";
  static constexpr auto champs =
      std::tuple{requis("indice", &FichierNumerote::indice), requis("source", &FichierNumerote::source)};
};

}  // namespace pseudonymisation::json
