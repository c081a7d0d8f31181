// A store held in memory, for the tests of the engine's callers: it keeps the
// segments of its documents, the pseudonymisations and the sendings recorded,
// and refuses the reclassification of a segment exactly as the real store
// does. A recording can be made to fail with a given store error.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "modele/stockage.hpp"

namespace pseudonymisation::essais {

// The public containers are keyed with `std::less<>`, so lookups by `string_view` need no
// temporary `std::string`.
class StockageMemoire : public Stockage {
 public:
  // Segments of each document, in order. Tests fill it through `ajouter_segment`, and
  // `reclasser_segment` modifies it in place.
  std::map<std::string, std::vector<SegmentSource>, std::less<>> segments;
  std::map<std::string, std::string, std::less<>> textes;
  std::vector<Pseudonymisation> pseudonymisations;
  // Replacement map per document. Each recording of the same document overwrites it, while
  // `pseudonymisations` keeps every entry.
  std::map<std::string, std::vector<Remplacement>, std::less<>> cartes;
  std::vector<EntreeEnvoi> envois;
  // Counts every call, including those for an unknown id.
  int reclassements = 0;
  // Only `lire_segments` and `lire_texte` count, misses included. `lire_carte` does not.
  int lectures = 0;  // of texts and segments
  // When set, the matching operation fails with `DonneeInvalide` and this text, and stores
  // nothing.
  std::optional<std::string> refus_enregistrement;
  std::optional<std::string> refus_consignation;

  // A segment of `document_id` with the next order.
  SegmentSource& ajouter_segment(const std::string& document_id, Sensibilite sensibilite,
                                 OrigineSensibilite origine) {
    // `operator[]` creates the document's list on its first segment. `ordre` is the list size, so
    // the segments get 0, 1, 2 and so on, and the id is built from the document and that order.
    auto& liste = segments[document_id];
    SegmentSource s;
    s.document_id = document_id;
    s.ordre = liste.size();
    s.id = identifiant_segment(document_id, s.ordre);
    s.sensibilite = sensibilite;
    s.origine_sensibilite = origine;
    liste.push_back(s);
    // The returned reference points into the vector and stays valid only until the next segment is
    // added to the same document.
    return liste.back();
  }

  std::vector<SegmentSource> lire_segments(std::string_view document_id) override {
    ++lectures;
    const auto it = segments.find(document_id);
    // An unknown document gives an empty list, not an error, unlike `lire_texte`.
    return it == segments.end() ? std::vector<SegmentSource>{} : it->second;
  }
  Resultat<std::string> lire_texte(std::string_view document_id) override {
    ++lectures;
    const auto it = textes.find(document_id);
    if (it == textes.end()) {
      return echec(VarianteErreur::DonneeInvalide, fmt::format("document inconnu : {}", document_id));
    }
    return it->second;
  }
  Resultat<SegmentSource> reclasser_segment(std::string_view segment_id, Sensibilite sensibilite,
                                            OrigineSensibilite origine) override {
    ++reclassements;
    // Linear scan over every document. The first segment whose id matches is passed by reference,
    // so the change stays in `segments`.
    for (auto& [_, liste] : segments) {
      for (SegmentSource& segment : liste) {
        if (segment.id == segment_id) return reclasser(segment, sensibilite, origine);
      }
    }
    // An unknown id is reported with the id itself as the text.
    return echec(VarianteErreur::SegmentIntrouvable, std::string(segment_id));
  }
  Resultat<Pseudonymisation> enregistrer_pseudonymisation(
      std::string_view document_id, const SubstitutionAEnregistrer& substitution) override {
    if (refus_enregistrement) return echec(VarianteErreur::DonneeInvalide, *refus_enregistrement);
    // The counts come from the substitution; the returned value is a copy of the entry just
    // stored.
    pseudonymisations.push_back({.document_id = std::string(document_id),
                                 .empreinte_pseudo = std::string(substitution.empreinte),
                                 .nb_remplacements = substitution.remplacements.size(),
                                 .nb_ambigus = substitution.nb_ambigus,
                                 .nb_non_resolus = substitution.nb_non_resolus});
    // `insert_or_assign` replaces any earlier map for this document.
    cartes.insert_or_assign(
        std::string(document_id),
        std::vector<Remplacement>(substitution.remplacements.begin(), substitution.remplacements.end()));
    return pseudonymisations.back();
  }
  Resultat<void> consigner_envoi(const EntreeEnvoi& entree) override {
    if (refus_consignation) return echec(VarianteErreur::DonneeInvalide, *refus_consignation);
    envois.push_back(entree);
    return {};
  }
  Resultat<DocumentEtSegments> ingerer_document(std::optional<std::string>, std::optional<ValeurJson>,
                                                const DocumentAIngerer&) override {
    // Ingestion always fails with `DonneeInvalide`.
    return echec(VarianteErreur::DonneeInvalide, "ingestion absente du stockage de test");
  }
  Resultat<EntreeEnvoi> marquer_envoye(const BordereauEnvoi& bordereau) override {
    // Marking a sending always fails; the bordereau's id goes into the message.
    return echec(VarianteErreur::DonneeInvalide, fmt::format("envoi inconnu : {}", bordereau.id));
  }
  std::vector<Remplacement> lire_carte(std::string_view document_id) override {
    const auto it = cartes.find(document_id);
    return it == cartes.end() ? std::vector<Remplacement>{} : it->second;
  }
};

}  // namespace pseudonymisation::essais
