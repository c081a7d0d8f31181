// The eight operations through which the engine reads and records its work.
#include <algorithm>

#include <fmt/format.h>

#include "depot/depot.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation::depot {

// The lock spans copy, change, file write and swap, so two changes can never start from the same
// content and lose each other's work. When en_place is set, the copy is adopted even though the
// caller receives a failure, because the file on disk already holds it.
template <class F>
auto Depot::modifier_contenu(F&& changement) -> decltype(changement(std::declval<Contenu&>())) {
  const std::lock_guard verrou(mutex_);
  // Partage members copy only pointers; pseudonymisations and envois are plain vectors and are
  // copied whole.
  Contenu copie = contenu_;
  auto resultat = changement(copie);
  if (!resultat) return resultat;
  if (auto ecrit = persister_contenu(copie); !ecrit) {
    if (ecrit.error().en_place) contenu_ = std::move(copie);
    return echec(VarianteErreur::DonneeInvalide, std::move(ecrit.error().message));
  }
  contenu_ = std::move(copie);
  return resultat;
}

// An unknown document gives an empty list rather than an error, unlike lire_texte.
std::vector<SegmentSource> Depot::lire_segments(std::string_view document_id) {
  const std::lock_guard verrou(mutex_);
  const auto trouve = contenu_.segments.find(std::string(document_id));
  if (trouve == contenu_.segments.end()) return {};
  return *trouve->second;
}

Resultat<std::string> Depot::lire_texte(std::string_view document_id) {
  const std::lock_guard verrou(mutex_);
  const auto trouve = contenu_.textes.find(std::string(document_id));
  if (trouve == contenu_.textes.end()) {
    return echec(VarianteErreur::DonneeInvalide, fmt::format("document inconnu : {}", document_id));
  }
  return *trouve->second;
}

Resultat<SegmentSource> Depot::reclasser_segment(std::string_view segment_id, Sensibilite sensibilite,
                                                 OrigineSensibilite origine) {
  // Lists are searched in document id order and only the first segment with a matching id is
  // changed.
  return modifier_contenu([&](Contenu& copie) -> Resultat<SegmentSource> {
    // Only the list that holds the segment is copied.
    for (auto& [document_id, liste] : copie.segments) {
      for (std::size_t i = 0; i < liste->size(); ++i) {
        if ((*liste)[i].id != segment_id) continue;
        // remplacer copies just this vector, so other snapshots keep the old segment. Its answer,
        // the Resultat of reclasser, is what the change returns, and a refusal there drops the
        // whole copy.
        return liste.remplacer([&](std::vector<SegmentSource>& segments) {
          return reclasser(segments[i], sensibilite, origine);
        });
      }
    }
    // No document holds a segment with this id: the copy is dropped and nothing is saved.
    return echec(VarianteErreur::SegmentIntrouvable, std::string(segment_id));
  });
}

Resultat<Pseudonymisation> Depot::enregistrer_pseudonymisation(std::string_view document_id,
                                                               const SubstitutionAEnregistrer& substitution) {
  return modifier_contenu([&](Contenu& copie) -> Resultat<Pseudonymisation> {
    const std::string id(document_id);
    // A stored text is what marks a document as ingested, so a map cannot be recorded for an
    // unknown id.
    if (!copie.textes.contains(id)) {
      return echec(VarianteErreur::DonneeInvalide, fmt::format("document inconnu : {}", document_id));
    }
    // insert_or_assign overwrites the document's previous map, while the pseudonymisations journal
    // keeps every run; marquer_envoye compares against the latest run to detect a map replaced
    // since its bordereau was made.
    copie.cartes.insert_or_assign(
        id, std::vector<Remplacement>(substitution.remplacements.begin(), substitution.remplacements.end()));
    // The date comes from the injected clock, formatted as RFC 3339 by maintenant.
    Pseudonymisation enregistree{
        .document_id = id,
        .empreinte_pseudo = std::string(substitution.empreinte),
        .date = maintenant(),
        .nb_remplacements = substitution.remplacements.size(),
        .nb_ambigus = substitution.nb_ambigus,
        .nb_non_resolus = substitution.nb_non_resolus,
    };
    copie.pseudonymisations.push_back(enregistree);
    return enregistree;
  });
}

Resultat<void> Depot::consigner_envoi(const EntreeEnvoi& entree) {
  return modifier_contenu([&](Contenu& copie) -> Resultat<void> {
    // Ids are compared across the whole journal, so an entry id can be recorded only once.
    const bool deja = std::any_of(copie.envois.begin(), copie.envois.end(),
                                  [&](const EntreeEnvoi& e) { return e.id == entree.id; });
    if (deja) {
      return echec(
          VarianteErreur::DonneeInvalide,
          fmt::format("envoi déjà consigné sous l'id {} : le journal ne rejoue pas une entrée", entree.id));
    }
    copie.envois.push_back(entree);
    return {};
  });
}

Resultat<DocumentEtSegments> Depot::ingerer_document(std::optional<std::string> chemin_original,
                                                     std::optional<ValeurJson> meta,
                                                     const DocumentAIngerer& document) {
  return modifier_contenu([&](Contenu& copie) -> Resultat<DocumentEtSegments> {
    for (const auto& stocke : copie.documents) {
      if (stocke->empreinte_source == document.empreinte_source) {
        return echec(VarianteErreur::DonneeInvalide,
                     fmt::format("document déjà ingéré (empreinte {})", document.empreinte_source));
      }
    }
    // Bounds are counted in characters as nombre_de_caracteres gives them, not in bytes.
    const std::uint64_t n = nombre_de_caracteres(document.texte);
    std::vector<DescripteurSegment> descripteurs(document.segments.begin(), document.segments.end());
    std::stable_sort(
        descripteurs.begin(), descripteurs.end(),
        [](const DescripteurSegment& a, const DescripteurSegment& b) { return a.ordre < b.ordre; });
    for (std::size_t i = 0; i < descripteurs.size(); ++i) {
      const auto& d = descripteurs[i];
      // With a text of 10 characters, [3,10) and the empty [4,4) pass, while [3,11) and [7,5) are
      // refused.
      if (d.fin > n || d.fin < d.debut) {
        return echec(VarianteErreur::DonneeInvalide,
                     fmt::format("bornes [{}, {}) hors du texte de {} caractères (ordre {})", d.debut, d.fin,
                                 n, d.ordre));
      }
      // Sorted, so an order met before is the one just before.
      if (i > 0 && descripteurs[i - 1].ordre == d.ordre) {
        return echec(VarianteErreur::DonneeInvalide, fmt::format("ordre {} dupliqué", d.ordre));
      }
    }
    // The id follows from the current count plus one: with two documents stored, the new one gets
    // identifiant_document(3).
    const std::string id = identifiant_document(copie.documents.size() + 1);
    std::vector<SegmentSource> segments;
    segments_du_document(id, descripteurs, segments);
    DocumentIngere ingere{
        .id = id,
        .format = document.format,
        .empreinte_source = std::string(document.empreinte_source),
        .chemin_original = std::move(chemin_original),
        .meta = std::move(meta),
        .date_ingestion = maintenant(),
        .nb_caracteres = n,
    };
    // Text, segments and document share the one id under which lire_texte, lire_segments and
    // cartes_et_textes look them up.
    copie.textes.insert_or_assign(id, std::string(document.texte));
    copie.segments.insert_or_assign(id, segments);
    copie.documents.push_back(ingere);
    return DocumentEtSegments{std::move(ingere), std::move(segments)};
  });
}

Resultat<EntreeEnvoi> Depot::marquer_envoye(const BordereauEnvoi& bordereau) {
  return modifier_contenu([&](Contenu& copie) -> Resultat<EntreeEnvoi> {
    // Searches from the newest run backwards, so only the document's latest pseudonymisation
    // counts, and its fingerprint must equal the bordereau's.
    const auto derniere =
        std::find_if(copie.pseudonymisations.rbegin(), copie.pseudonymisations.rend(),
                     [&](const Pseudonymisation& p) { return p.document_id == bordereau.document_id; });
    if (derniere == copie.pseudonymisations.rend() ||
        derniere->empreinte_pseudo != bordereau.empreinte_pseudo) {
      return echec(
          VarianteErreur::DonneeInvalide,
          fmt::format("la carte persistée du document {} a été remplacée depuis la préparation de ce "
                      "bordereau : il ne peut plus être marqué envoyé",
                      bordereau.document_id));
    }
    // The bordereau must name an entry already recorded with consigner_envoi.
    const auto entree = std::find_if(copie.envois.begin(), copie.envois.end(),
                                     [&](const EntreeEnvoi& e) { return e.id == bordereau.id; });
    if (entree == copie.envois.end()) {
      return echec(VarianteErreur::DonneeInvalide, fmt::format("envoi inconnu : {}", bordereau.id));
    }
    // Only a second move to Envoye is refused; an entry in any other status may be marked.
    if (entree->statut == StatutEnvoi::Envoye) {
      return echec(VarianteErreur::DonneeInvalide,
                   fmt::format("envoi {} déjà marqué envoyé : la transition ne se rejoue pas", bordereau.id));
    }
    // entree points into the copy, so these fields change in memory only once the save succeeds.
    entree->statut = StatutEnvoi::Envoye;
    entree->date_envoi = maintenant();
    entree->adr_aipd = bordereau.adr_aipd;
    entree->adr_charte = bordereau.adr_charte;
    return *entree;
  });
}

// A document without a map gives an empty list, the same answer as a map with no replacements.
std::vector<Remplacement> Depot::lire_carte(std::string_view document_id) {
  const std::lock_guard verrou(mutex_);
  const auto trouve = contenu_.cartes.find(std::string(document_id));
  if (trouve == contenu_.cartes.end()) return {};
  return *trouve->second;
}

}  // namespace pseudonymisation::depot
