// The stored form of an ingested document and of its segments, one segment
// as the reading cuts it before the store keeps it, and the record of one
// numbered copy of a copies folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "erreur/erreur.hpp"
#include "json/valeur.hpp"
#include "modele/format_source.hpp"

namespace pseudonymisation {

// One segment of a document as the reading cuts it, before the store keeps it.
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

struct DocumentIngere {
  std::string id;  // "D001"
  FormatSource format = FormatSource::Txt;
  std::string empreinte_source;
  std::optional<std::string> chemin_original;
  std::optional<ValeurJson> meta;  // free-form, kept as read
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
