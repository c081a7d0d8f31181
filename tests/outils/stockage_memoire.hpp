// A store held in memory, for the tests of the engine's callers: it keeps the
// segments of its documents and the sendings consigned, and refuses the
// reclassification of a segment exactly as the real store does.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "modele/stockage.hpp"

namespace pseudonymisation::essais {

class StockageMemoire : public Stockage {
 public:
  std::map<std::string, std::vector<SegmentSource>, std::less<>> segments;
  std::map<std::string, std::string, std::less<>> textes;
  std::vector<EntreeEnvoi> envois;
  int reclassements = 0;

  // A segment of `document_id` with the next order.
  SegmentSource& ajouter_segment(const std::string& document_id, Sensibilite sensibilite,
                                 OrigineSensibilite origine) {
    auto& liste = segments[document_id];
    SegmentSource s;
    s.document_id = document_id;
    s.ordre = liste.size();
    s.id = identifiant_segment(document_id, s.ordre);
    s.sensibilite = sensibilite;
    s.origine_sensibilite = origine;
    liste.push_back(s);
    return liste.back();
  }

  std::vector<SegmentSource> lire_segments(std::string_view document_id) override {
    const auto it = segments.find(document_id);
    return it == segments.end() ? std::vector<SegmentSource>{} : it->second;
  }
  Resultat<std::string> lire_texte(std::string_view document_id) override {
    const auto it = textes.find(document_id);
    if (it == textes.end()) {
      return echec(VarianteErreur::DonneeInvalide, fmt::format("document inconnu : {}", document_id));
    }
    return it->second;
  }
  Resultat<SegmentSource> reclasser_segment(std::string_view segment_id, Sensibilite sensibilite,
                                            OrigineSensibilite origine) override {
    ++reclassements;
    for (auto& [_, liste] : segments) {
      for (SegmentSource& segment : liste) {
        if (segment.id == segment_id) return reclasser(segment, sensibilite, origine);
      }
    }
    return echec(VarianteErreur::SegmentIntrouvable, std::string(segment_id));
  }
  Resultat<Pseudonymisation> enregistrer_pseudonymisation(
      std::string_view document_id, const SubstitutionAEnregistrer& substitution) override {
    return Pseudonymisation{.document_id = std::string(document_id),
                            .empreinte_pseudo = std::string(substitution.empreinte),
                            .nb_remplacements = substitution.remplacements.size(),
                            .nb_ambigus = substitution.nb_ambigus,
                            .nb_non_resolus = substitution.nb_non_resolus};
  }
  Resultat<void> consigner_envoi(const EntreeEnvoi& entree) override {
    envois.push_back(entree);
    return {};
  }
  Resultat<DocumentEtSegments> ingerer_document(std::optional<std::string>, std::optional<ValeurJson>,
                                                const DocumentAIngerer&) override {
    return echec(VarianteErreur::DonneeInvalide, "ingestion absente du stockage de test");
  }
  Resultat<EntreeEnvoi> marquer_envoye(const BordereauEnvoi& bordereau) override {
    return echec(VarianteErreur::DonneeInvalide, fmt::format("envoi inconnu : {}", bordereau.id));
  }
  std::vector<Remplacement> lire_carte(std::string_view) override { return {}; }
};

}  // namespace pseudonymisation::essais
