// What the engine asks of the store that keeps its documents, segments,
// replacement maps, pseudonymisations and sending journal. The application's
// store implements it; the engine never touches files of its own.
//
// Contract: every result is a copy; an operation that changes the store
// either fails and leaves it exactly as it was, or succeeds with the change
// saved. Refusals are ErreurPseudonymisation values, passed on unchanged.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "erreur/erreur.hpp"
#include "json/valeur.hpp"
#include "modele/documents.hpp"
#include "modele/envois.hpp"
#include "modele/format_source.hpp"

namespace pseudonymisation {

// The part of a freshly read document that the store keeps, borrowed from the reading's result.
struct DocumentAIngerer {
  std::string_view texte;
  std::string_view empreinte_source;
  FormatSource format = FormatSource::Txt;
  std::span<const DescripteurSegment> segments;
};

// The part of a substitution's result that the store records, borrowed from it.
struct SubstitutionAEnregistrer {
  std::span<const Remplacement> remplacements;
  std::string_view empreinte;  // of the pseudonymised text
  std::uint64_t nb_ambigus = 0;
  std::uint64_t nb_non_resolus = 0;
};

// What a sending is marked as sent with.
struct BordereauEnvoi {
  std::string id;
  std::string document_id;
  std::string empreinte_pseudo;  // of the pseudonymised text the sending was prepared from
  std::string adr_aipd;
  std::string adr_charte;
};

struct DocumentEtSegments {
  DocumentIngere document;
  std::vector<SegmentSource> segments;
};

class Stockage {
 public:
  virtual ~Stockage() = default;

  // Sorted by ordre; empty for an unknown document.
  virtual std::vector<SegmentSource> lire_segments(std::string_view document_id) = 0;
  virtual Resultat<std::string> lire_texte(std::string_view document_id) = 0;
  virtual Resultat<SegmentSource> reclasser_segment(std::string_view segment_id, Sensibilite sensibilite,
                                                    OrigineSensibilite origine) = 0;
  virtual Resultat<Pseudonymisation> enregistrer_pseudonymisation(
      std::string_view document_id, const SubstitutionAEnregistrer& substitution) = 0;
  virtual Resultat<void> consigner_envoi(const EntreeEnvoi& entree) = 0;
  virtual Resultat<DocumentEtSegments> ingerer_document(std::optional<std::string> chemin_original,
                                                        std::optional<ValeurJson> meta,
                                                        const DocumentAIngerer& document) = 0;
  virtual Resultat<EntreeEnvoi> marquer_envoye(const BordereauEnvoi& bordereau) = 0;
  // The replacements of the document's latest pseudonymisation; empty for an unknown document.
  virtual std::vector<Remplacement> lire_carte(std::string_view document_id) = 0;
};

}  // namespace pseudonymisation
