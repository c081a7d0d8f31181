// The stored form of an ingested document and of its segments, and the
// record of one numbered copy of a copies folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "erreur/erreur.hpp"
#include "ingestion/descripteur_segment.hpp"
#include "ingestion/format_source.hpp"
#include "json/valeur.hpp"

namespace pseudonymisation {

struct DocumentIngere {
  std::string id;  // "D001"
  FormatSource format = FormatSource::Txt;
  std::string empreinte_source;
  std::optional<std::string> chemin_original;
  std::optional<json::ValeurJson> meta;  // free-form, kept as read
  std::string date_ingestion;
  std::uint64_t nb_caracteres = 0;
  friend bool operator==(const DocumentIngere&, const DocumentIngere&) = default;
};

struct SegmentSource {
  std::string id;  // "D001-S0000"
  std::string document_id;
  std::uint64_t ordre = 0;
  TypeSegment type_segment = TypeSegment::Paragraphe;
  std::uint64_t debut = 0;  // characters of the document's text, end exclusive
  std::uint64_t fin = 0;
  std::optional<std::string> libelle;
  Sensibilite sensibilite = Sensibilite::Basse;
  OrigineSensibilite origine_sensibilite = OrigineSensibilite::Defaut;
  friend bool operator==(const SegmentSource&, const SegmentSource&) = default;
};

struct FichierNumerote {
  std::uint32_t indice = 0;
  std::string source;
  friend bool operator==(const FichierNumerote&, const FichierNumerote&) = default;
};

// "D" and the number on at least three digits: D001, D999, D1000.
std::string identifiant_document(std::uint64_t numero);
// The document's id, "-S" and the order on at least four digits: D001-S0007, D001-S12345.
std::string identifiant_segment(std::string_view document_id, std::uint64_t ordre);

// Appends one stored segment per descriptor, in the descriptors' order, with
// the reading's sensitivity unchanged. The caller has sorted and checked the
// descriptors: this step cannot fail.
void segments_du_document(std::string_view document_id, const std::vector<DescripteurSegment>& descripteurs,
                          std::vector<SegmentSource>& segments);

// Changes a segment's sensitivity in place. Only another human validation may
// change what a human validation classified (SensibiliteVerrouillee).
Resultat<SegmentSource> reclasser(SegmentSource& segment, Sensibilite sensibilite,
                                  OrigineSensibilite origine);

}  // namespace pseudonymisation
