/*
 * Derives document and segment identifiers, builds source segments from descriptors, and changes a
 * segment's sensitivity unless a lock forbids it.
 */
#include "modele/documents.hpp"

#include <fmt/format.h>

namespace pseudonymisation {

// Padded with zeros to three digits: 7 gives D007, while 1234 stays D1234.
std::string identifiant_document(std::uint64_t numero) { return fmt::format("D{:03}", numero); }

std::string identifiant_segment(std::string_view document_id, std::uint64_t ordre) {
  // Example: D007 and order 12 give D007-S0012.
  return fmt::format("{}-S{:04}", document_id, ordre);
}

void segments_du_document(std::string_view document_id, const std::vector<DescripteurSegment>& descripteurs,
                          std::vector<SegmentSource>& segments) {
  // Appends after any segments already present instead of replacing them.
  segments.reserve(segments.size() + descripteurs.size());
  for (const auto& d : descripteurs) {
    segments.push_back(SegmentSource{
        .id = identifiant_segment(document_id, d.ordre),
        .document_id = std::string(document_id),
        .ordre = d.ordre,
        .type_segment = d.type_segment,
        .debut = d.debut,
        .fin = d.fin,
        .libelle = d.libelle,
        .sensibilite = d.sensibilite,
        .origine_sensibilite = d.origine_sensibilite,
    });
  }
}

Resultat<SegmentSource> reclasser(SegmentSource& segment, Sensibilite sensibilite,
                                  OrigineSensibilite origine) {
  // Only another Validation may change a sensitivity that Validation set; when refused, the
  // segment is left as it was and the error carries its id.
  if (segment.origine_sensibilite == OrigineSensibilite::Validation &&
      origine != OrigineSensibilite::Validation) {
    return echec(VarianteErreur::SensibiliteVerrouillee, segment.id);
  }
  segment.sensibilite = sensibilite;
  segment.origine_sensibilite = origine;
  return segment;
}

}  // namespace pseudonymisation
