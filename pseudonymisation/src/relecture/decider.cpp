/*
 * Applies a reviewer's decision to the correspondence table or to a document's stored segments.
 * decider refuses attestations and hands every other decision to appliquer_decision. That function
 * clears the table's validation for some decision kinds, then dispatches on the variant. Redraws,
 * imposed substitutes and gender or sector changes act on an entry found by code. A contested form
 * moves to an entry that disputed it, a sensitivity confirmation reclassifies a segment, and a
 * derogation is appended to the caller's list.
 */
#include "relecture/decider.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "correspondance/retirage.hpp"
#include "gazetteer/forme.hpp"
#include "modele/table_json.hpp"
#include "scan/index_scan.hpp"
#include "scan/scanner.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// Returned both by decider and by the last branch of appliquer_decision, so an Attester reaching
// either one is refused with the same text.
constexpr std::string_view REFUS_ATTESTER =
    "l'attestation de relecture ne passe pas par `decider` : elle a son entrée, `attester_relecture`, qui "
    "seule persiste la preuve";

// Linear search where the first entry with the code wins. The pointer points into table.entrees,
// so it is usable only until that vector changes.
EntreeCorrespondance* entree_du_code(TableCorrespondance& table, std::string_view code) {
  const auto it = std::find_if(table.entrees.begin(), table.entrees.end(),
                               [&](const EntreeCorrespondance& entree) { return entree.code == code; });
  return it == table.entrees.end() ? nullptr : &*it;
}

tl::unexpected<ErreurPseudonymisation> entree_inconnue(std::string_view code) {
  return echec(VarianteErreur::DecisionInvalide, fmt::format("entrée inconnue : {}", code));
}

Resultat<void> attribuer_forme(TableCorrespondance& table, const decision::AttribuerForme& d) {
  const std::string n = normaliser_forme(d.forme);
  const auto contestee =
      std::find_if(table.formes_contestees.begin(), table.formes_contestees.end(),
                   [&](const FormeContestee& f) { return normaliser_forme(f.forme) == n; });
  // The typed spelling is a real name: only its length may be repeated.
  if (contestee == table.formes_contestees.end()) {
    return echec(VarianteErreur::DecisionInvalide,
                 fmt::format("aucune forme contestée ne correspond à la forme saisie ({} caractère(s))",
                             nombre_de_caracteres(d.forme)));
  }
  if (std::find(contestee->codes.begin(), contestee->codes.end(), d.code) == contestee->codes.end()) {
    return echec(VarianteErreur::DecisionInvalide,
                 fmt::format("la forme saisie ne se disputait pas entre {} (codes en litige : {})", d.code,
                             fmt::join(contestee->codes, ", ")));
  }
  EntreeCorrespondance* entree = entree_du_code(table, d.code);
  if (entree == nullptr) return entree_inconnue(d.code);
  // The stored spelling, not the typed one, goes to the entry. It is moved out before erase
  // destroys the element, and every check above has already passed, so a refusal leaves both lists
  // untouched.
  std::string forme = std::move(contestee->forme);
  table.formes_contestees.erase(contestee);
  entree->formes_reelles.push_back(std::move(forme));
  return {};
}

Resultat<void> deroger(Stockage& stockage, const TableCorrespondance& table, const decision::Deroger& d,
                       std::vector<DerogationSegment>& derogations) {
  Resultat<SegmentSource> segment = trouver_segment(stockage, d.document_id, d.ordre);
  if (!segment) return tl::unexpected(segment.error());
  // A derogation needs a segment rated haute whose rating came from validation. The
  // ConfirmerSensibilite branch below sets that origin, so the confirmation must come before the
  // derogation.
  if (segment->sensibilite != Sensibilite::Haute) {
    return echec(VarianteErreur::DecisionInvalide,
                 fmt::format("dérogation sur un segment non `haute` ({}, ordre {})", d.document_id, d.ordre));
  }
  if (segment->origine_sensibilite != OrigineSensibilite::Validation) {
    return echec(VarianteErreur::DecisionInvalide,
                 fmt::format("dérogation refusée : la sensibilité du segment ({}, ordre {}) n'a pas été "
                             "confirmée par validation humaine — la confirmer d'abord (décision "
                             "confirmer_sensibilite)",
                             d.document_id, d.ordre));
  }
  // Emptiness is judged on the trimmed reason, and the trimmed reason is what is stored, while the
  // scan below reads the reason untrimmed.
  const std::string_view motif = rogner(d.motif);
  if (motif.empty()) {
    return echec(VarianteErreur::DecisionInvalide,
                 fmt::format("dérogation sans motif ({}, ordre {})", d.document_id, d.ordre));
  }
  // The reason is stored and shown in the journal: it must not leak what the
  // derogated segment holds.
  if (!scanner_texte(construire_index_scan(table), d.motif).empty()) {
    return echec(VarianteErreur::DecisionInvalide,
                 fmt::format("le motif de dérogation ({}, ordre {}) contient une forme réelle de la table ou "
                             "un motif e-mail/téléphone — le reformuler sans nommer personne ni coordonnées",
                             d.document_id, d.ordre));
  }
  derogations.push_back({segment->id, std::string(motif)});
  return {};
}

}  // namespace

Resultat<SegmentSource> trouver_segment(Stockage& stockage, std::string_view document_id,
                                        std::uint64_t ordre) {
  // Reads every segment of the document and matches on ordre. The first match is moved out; no
  // match gives SegmentIntrouvable.
  std::vector<SegmentSource> segments = stockage.lire_segments(document_id);
  const auto it = std::find_if(segments.begin(), segments.end(),
                               [&](const SegmentSource& segment) { return segment.ordre == ordre; });
  if (it == segments.end()) {
    return echec(VarianteErreur::SegmentIntrouvable,
                 fmt::format("document {}, ordre {}", document_id, ordre));
  }
  return std::move(*it);
}

Resultat<void> decider(FacadeCorrespondance& facade, Stockage& stockage, DecisionRelecture decision) {
  if (std::holds_alternative<decision::Attester>(decision)) {
    return echec(VarianteErreur::DecisionInvalide, std::string(REFUS_ATTESTER));
  }
  return appliquer_decision(stockage, facade.table, std::move(decision), facade.derogations);
}

Resultat<void> appliquer_decision(Stockage& stockage, TableCorrespondance& table, DecisionRelecture decision,
                                  std::vector<DerogationSegment>& derogations) {
  // The first five alternatives, by their order in DecisionRelecture, clear the table's
  // validation. This runs before the decision is applied, so the validation stays cleared even
  // when the decision is then refused.
  if (decision.index() <= 4) oublier_validation(table);
  return std::visit(
      [&](auto& d) -> Resultat<void> {
        using D = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<D, decision::ReTirer>) {
          return retirer_entree(table, d.code);
        } else if constexpr (std::is_same_v<D, decision::ImposerSubstitut>) {
          return imposer_substitut(table, d.code, d.texte);
        } else if constexpr (std::is_same_v<D, decision::ChangerGenre>) {
          // The new gender or sector is stored on the entry, which is then redrawn through
          // retirer_entree exactly as ReTirer does.
          EntreeCorrespondance* entree = entree_du_code(table, d.code);
          if (entree == nullptr) return entree_inconnue(d.code);
          entree->genre = d.genre;
          return retirer_entree(table, d.code);
        } else if constexpr (std::is_same_v<D, decision::ChangerSecteur>) {
          EntreeCorrespondance* entree = entree_du_code(table, d.code);
          if (entree == nullptr) return entree_inconnue(d.code);
          entree->secteur = std::move(d.secteur);
          return retirer_entree(table, d.code);
        } else if constexpr (std::is_same_v<D, decision::AttribuerForme>) {
          return attribuer_forme(table, d);
        } else if constexpr (std::is_same_v<D, decision::ConfirmerSensibilite>) {
          Resultat<SegmentSource> segment = trouver_segment(stockage, d.document_id, d.ordre);
          if (!segment) return tl::unexpected(segment.error());
          // Reclassing with origin Validation is what later lets deroger accept this segment when
          // its level is haute.
          auto reclasse =
              stockage.reclasser_segment(segment->id, d.sensibilite, OrigineSensibilite::Validation);
          if (!reclasse) return tl::unexpected(reclasse.error());
          return {};
        } else if constexpr (std::is_same_v<D, decision::Deroger>) {
          return deroger(stockage, table, d, derogations);
        } else {
          // Any alternative not handled above, Attester included, gets the attestation refusal.
          return echec(VarianteErreur::DecisionInvalide, std::string(REFUS_ATTESTER));
        }
      },
      decision);
}

}  // namespace pseudonymisation
