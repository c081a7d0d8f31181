/*
 * Turns one stored document into the text that may be sent, in four reported stages, and then
 * journals it. executer_envoi runs the guards that need no substitution and substitutes the whole
 * document. decouper_envoi then cuts the outgoing text from the included segments, keeping for
 * each passage its span in the pseudonymised text. The residual scan, the findings judge and the
 * user's verdicts act on that outgoing text; confirmed identities are replaced there and carried
 * back through those passages before a second pass. Only after the last refusal check are the
 * pseudonymisation and the journal entry written.
 */
#include "envoi/envoi.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <unordered_set>
#include <utility>

#include "conformite/conformite.hpp"
#include "contexte/phrase.hpp"
#include "envoi/identites_confirmees.hpp"
#include "envoi/positions.hpp"
#include "envoi/uuid_v7.hpp"
#include "modele/empreinte.hpp"
#include "modele/horodatage.hpp"
#include "remplacement/substitution.hpp"
#include "scan/index_scan.hpp"
#include "scan/refus_arbitrage.hpp"
#include "scan/scanner.hpp"
#include "unicode/positions.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// Stage names in reporting order; poser_etape counts from 1, so rang 1 is "préparer" and rang 4 is
// "consigner".
constexpr std::array<std::string_view, 4> etapes = {"préparer", "substituer", "scanner", "consigner"};

void poser_etape(RapportAvancement& rapport, std::uint32_t rang) {
  rapport.poser_etape(rang, etapes.size(), etapes[rang - 1], false);
}

// Every early exit goes through here: the cause alone, with no verdict tally and no blocking
// findings.
tl::unexpected<RefusEnvoi> refus(ErreurPseudonymisation cause) {
  return tl::unexpected(refus_envoi_boite(std::move(cause)));
}

tl::unexpected<RefusEnvoi> bloque(std::string texte) {
  return refus(ErreurPseudonymisation(VarianteErreur::EnvoiBloque, std::move(texte)));
}

// Each derogation in its order, each through its tests in their order.
Resultat<void> verifier_derogations(const std::vector<DerogationSegment>& derogations,
                                    const std::vector<SegmentSource>& segments, const IndexScan& index) {
  const auto refus_de = [](std::string texte) {
    return echec(VarianteErreur::EnvoiBloque, std::move(texte));
  };
  // The first failing test of the first faulty derogation ends the check; later derogations are
  // not examined.
  for (const DerogationSegment& derogation : derogations) {
    const std::string& id = derogation.segment_id;
    // Only the first segment with that id is tested; an id absent from the document is refused,
    // not ignored.
    const auto segment =
        std::find_if(segments.begin(), segments.end(), [&](const SegmentSource& s) { return s.id == id; });
    if (segment == segments.end()) {
      return refus_de(fmt::format("dérogation sur un segment inconnu du document : {}", id));
    }
    if (segment->sensibilite != Sensibilite::Haute) {
      return refus_de(fmt::format(
          "dérogation sur un segment non `haute` : {} (une dérogation ne vaut que pour un segment haute)",
          id));
    }
    if (segment->origine_sensibilite != OrigineSensibilite::Validation) {
      return refus_de(fmt::format(
          "dérogation refusée : la sensibilité du segment {} n'a pas été confirmée par validation "
          "humaine (ADR-018 D4 — pas de dérogation sur une sensibilité que personne n'a relue)",
          id));
    }
    if (rogner(derogation.motif).empty()) {
      return refus_de(fmt::format("dérogation sans motif pour le segment {}", id));
    }
    // The motive is written to the journal: it must name nobody either.
    if (!scanner_texte(index, derogation.motif).empty()) {
      return refus_de(fmt::format(
          "le motif de dérogation du segment {} contient une forme réelle de la table ou un motif "
          "e-mail/téléphone — le motif est persisté au journal, le reformuler sans nommer personne ni "
          "coordonnées",
          id));
    }
  }
  return {};
}

// The outgoing text and what it holds of the document.
struct Decoupe {
  std::string texte;
  // One per included segment, in segment order, mapping its span in texte to the span of the
  // pseudonymised text it was copied from; confirmed identities are carried back through them.
  std::vector<PassageEnvoye> passages;
  std::vector<FenetreContexte> fenetres;  // by ordre
  std::uint64_t inclus = 0;
  std::uint64_t exclus = 0;
  std::uint64_t nb_ambigus = 0;
  std::uint64_t nb_non_resolus = 0;
};

// Clamps the span to the source, so fin_source 12 on a 10-character source gives e 10 and s at
// most 10: a shorter or empty surface, never an out-of-range read.
FenetreContexte fenetre_de_contexte(const Remplacement& r, const std::u32string& source, bool hors_envoi) {
  const std::uint64_t e = std::min<std::uint64_t>(r.fin_source, source.size());
  const std::uint64_t s = std::min(r.debut_source, e);
  return {r.code, en_utf8(std::u32string_view(source).substr(s, e - s)), phrase_de_contexte(source, s, e),
          r.ordre, hors_envoi};
}

// The pseudonymised text of the included segments, in the store's order,
// joined by one blank line; text between segments is never sent. A segment is
// included when a derogation names it or its sensitivity is not "haute".
Decoupe decouper_envoi(std::string_view source, const std::vector<SegmentSource>& segments,
                       const std::vector<DerogationSegment>& derogations,
                       const TexteSubstitue& substitution) {
  // The substitution lists its replacements in text order: walked in the
  // sorted copy from a segment's start, they come in list order.
  const std::vector<Remplacement> tries = trier_remplacements(substitution.remplacements);
  const bool ambigus =
      std::any_of(tries.begin(), tries.end(), [](const Remplacement& r) { return r.ambigu; });
  // Converted only when some window will read it; with no ambiguous replacement,
  // fenetre_de_contexte is never called.
  const std::u32string caracteres = ambigus ? en_points(source) : std::u32string();
  std::unordered_set<std::string_view> deroges;
  for (const DerogationSegment& d : derogations) deroges.insert(d.segment_id);
  const IndexPositions pseudo(substitution.texte);

  Decoupe decoupe;
  std::uint64_t longueur = 0;  // of the outgoing text, in characters
  std::unordered_set<std::uint64_t> fenetres_envoyees;
  for (const SegmentSource& segment : segments) {
    if (segment.sensibilite == Sensibilite::Haute && !deroges.contains(segment.id)) {
      ++decoupe.exclus;
      continue;
    }
    ++decoupe.inclus;
    // First replacement starting at or after the segment's start, found by halving in the
    // source-sorted copy.
    const auto premier = std::partition_point(
        tries.begin(), tries.end(), [&](const Remplacement& r) { return r.debut_source < segment.debut; });
    // Walks the replacements that start by the segment's end; the next line skips one that runs
    // past it, so only replacements wholly inside are counted and get a window.
    for (auto r = premier; r != tries.end() && r->debut_source <= segment.fin; ++r) {
      if (r->fin_source > segment.fin) continue;
      decoupe.nb_non_resolus += r->non_resolu ? 1 : 0;
      if (r->ambigu) {
        ++decoupe.nb_ambigus;
        // Recorded so that the closing loop does not add a second, hors_envoi window for the same
        // replacement.
        fenetres_envoyees.insert(r->ordre);
        decoupe.fenetres.push_back(fenetre_de_contexte(*r, caracteres, false));
      }
    }
    // Segment bounds carried into the pseudonymised text; a bound inside a replacement moves to
    // that replacement's edge.
    const auto [d, f] = decaler_par_remplacements(tries, segment.debut, segment.fin);
    // The separator goes only between passages, and its two characters advance the running length.
    if (!decoupe.texte.empty()) {
      decoupe.texte += "\n\n";
      longueur += 2;
    }
    const std::uint64_t n = pseudo.nombre_de_caracteres();
    const std::uint64_t debut_envoi = longueur;
    decoupe.texte += pseudo.extrait(d, f);
    // Character length of the extract, clamped to n. Example: d 5, f 12 makes the first passage
    // 0..7; the second starts at 9 after the separator, so d 20, f 25 gives 9..14.
    longueur += std::min(f, n) - std::min(std::min(d, f), n);
    decoupe.passages.push_back({debut_envoi, longueur, d, f});
  }
  // Every ambiguous replacement that no sent segment held still gets a window, marked hors_envoi.
  for (const Remplacement& r : substitution.remplacements) {
    if (r.ambigu && !fenetres_envoyees.contains(r.ordre))
      decoupe.fenetres.push_back(fenetre_de_contexte(r, caracteres, true));
  }
  std::stable_sort(decoupe.fenetres.begin(), decoupe.fenetres.end(),
                   [](const FenetreContexte& a, const FenetreContexte& b) { return a.ordre < b.ordre; });
  return decoupe;
}

}  // namespace

// A static empty list, so the default reference in ArbitragesEnvoi binds to something that lives
// as long as the program.
const std::vector<VerdictManuel>& aucun_verdict() {
  static const std::vector<VerdictManuel> aucun;
  return aucun;
}

RefusEnvoi refus_envoi_boite(ErreurPseudonymisation cause) { return RefusEnvoi{std::move(cause), {}, {}}; }

ResultatEnvoi preparer_envoi(Stockage& stockage, const TableAttestee& attestee, std::string_view document_id,
                             std::string_view fournisseur, const ArbitragesEnvoi& arbitrages,
                             RapportAvancement& rapport) {
  return executer_envoi(stockage, attestee.table, document_id, fournisseur, attestee.derogations,
                        ReglagesAppariement{}, arbitrages, rapport);
}

ResultatEnvoi executer_envoi(Stockage& stockage, const TableCorrespondance& table,
                             std::string_view document_id, std::string_view fournisseur,
                             const std::vector<DerogationSegment>& derogations,
                             const ReglagesAppariement& reglages, const ArbitragesEnvoi& arbitrages,
                             RapportAvancement& rapport, Horloge& horloge) {
  rapport.ouvrir_etape(etapes.front(), etapes.size());
  poser_etape(rapport, 1);
  // The mentions' judge first: when it is refused, the other is not asked.
  for (const auto& [role, juge] :
       {std::pair{"mentions", arbitrages.juge_mentions}, std::pair{"constats", arbitrages.juge_constats}}) {
    if (juge == nullptr) continue;
    if (auto passe = verifier_prerequis_envoi(role, *juge); !passe) return refus(passe.error());
  }
  if (rogner(fournisseur).empty()) return bloque("fournisseur destinataire non renseigné (journal A7)");
  auto source = stockage.lire_texte(document_id);
  if (!source) return refus(source.error());
  const std::vector<SegmentSource> segments = stockage.lire_segments(document_id);
  const IndexScan index = construire_index_scan(table);
  // The dossier identifier goes into the journal entry, so it must match nothing the index finds.
  if (!scanner_texte(index, table.dossier).empty()) {
    return bloque(
        "l'identifiant du dossier contient une forme réelle de la table ou un motif e-mail/téléphone — le "
        "renommer avant tout envoi");
  }
  if (auto valides = verifier_derogations(derogations, segments, index); !valides)
    return refus(valides.error());

  poser_etape(rapport, 2);
  std::vector<Bornes> bornes;
  bornes.reserve(segments.size());
  for (const SegmentSource& s : segments) bornes.emplace_back(s.debut, s.fin);
  // The whole document is substituted, given the segments' bounds, the mentions judge and the host
  // decisions; excluded segments are dropped only afterwards, by decouper_envoi.
  auto substitution = substituer(*source, bornes, table, reglages, index, {}, arbitrages.juge_mentions,
                                 arbitrages.decisions_hotes);
  if (!substitution) return refus(substitution.error());
  if (!substitution->motifs_a_cheval.empty()) {
    return bloque(
        fmt::format("{} motif(s) e-mail/téléphone à cheval sur une frontière de segments — corriger la "
                    "segmentation ou la "
                    "source avant tout envoi",
                    substitution->motifs_a_cheval.size()));
  }
  Decoupe decoupe = decouper_envoi(*source, segments, derogations, *substitution);
  // With every segment haute and none derogated, nothing is sendable, and the run is refused
  // rather than sending an empty text.
  if (decoupe.inclus == 0) return bloque("aucun segment envoyable (tous exclus par la sensibilité D4)");

  poser_etape(rapport, 3);
  // An alias: once sortie is moved from below, decoupe.texte is not read again.
  std::string& sortie = decoupe.texte;
  BilanArbitrage arbitrage = arbitrer_constats(
      sortie, scanner_texte(index, sortie, arbitrages.decisions_hotes), arbitrages.juge_constats);
  PasseVerdicts passe = appliquer_verdicts_manuels(sortie, arbitrage.constats, arbitrages.verdicts_manuels);
  // Copies only the BilanVerdicts part of the pass, so that its findings can be moved out next.
  BilanVerdicts bilan_verdicts = static_cast<const BilanVerdicts&>(passe);
  std::vector<Constat> restants = std::move(passe.constats);
  // Confirmed identities are replaced in the outgoing text and carried back into the whole
  // substitution; the new text is then scanned, arbitrated and given the verdicts again, and that
  // second pass's findings replace the first's.
  if (passe.identites && !passe.identites->empty()) {
    auto remplacees =
        substituer_identites_confirmees(std::move(sortie), *passe.identites, table, bilan_verdicts);
    if (!remplacees) return refus(remplacees.error());
    // The identities' positions are in the outgoing text before replacement, the same frame the
    // passages were measured in.
    integrer_identites_confirmees(*substitution, *source, decoupe.passages, remplacees->identites);
    sortie = std::move(remplacees->texte);
    arbitrage = arbitrer_constats(sortie, scanner_texte(index, sortie, arbitrages.decisions_hotes),
                                  arbitrages.juge_constats);
    PasseVerdicts seconde =
        reappliquer_verdicts_manuels(sortie, arbitrage.constats, arbitrages.verdicts_manuels);
    ajouter_seconde_passe(bilan_verdicts, seconde);
    restants = std::move(seconde.constats);
  }
  if (auto passe_finale = refus_arbitrage(table, restants, arbitrage); !passe_finale) {
    RefusEnvoi refus_final{passe_finale.error(), bilan_verdicts, std::nullopt};
    // Blocking findings, with the outgoing text they lie in, are attached only when some remain.
    if (!restants.empty()) refus_final.bloque = ConstatsBloquants{std::move(restants), std::move(sortie)};
    return tl::unexpected(std::move(refus_final));
  }

  poser_etape(rapport, 4);
  // The first write of the run: the pseudonymisation, including any carried-back identities, is
  // stored before the journal entry is consigned.
  if (auto enregistree = stockage.enregistrer_pseudonymisation(document_id, substitution->a_enregistrer());
      !enregistree) {
    return refus(enregistree.error());
  }
  // empreinte_texte fingerprints the outgoing text, whereas the result's empreinte_pseudo belongs
  // to the whole pseudonymised document; the entry starts as Prepare with no send date.
  EntreeEnvoi entree{
      .id = nouvel_uuid_v7(),
      .document_id = std::string(document_id),
      .dossier = table.dossier,
      .fournisseur = std::string(fournisseur),
      .empreinte_texte = empreinte_hex(sortie),
      .date_preparation = horodatage_rfc3339(horloge.maintenant()),
      .statut = StatutEnvoi::Prepare,
      .date_envoi = std::nullopt,
      .nb_segments_inclus = decoupe.inclus,
      .nb_segments_exclus = decoupe.exclus,
      .derogations = derogations,
      .adr_aipd = std::nullopt,
      .adr_charte = std::nullopt,
  };
  if (auto consignee = stockage.consigner_envoi(entree); !consignee) return refus(consignee.error());
  // The entry is moved here only after consigner_envoi succeeded, so the caller receives it as
  // journaled.
  return EnvoiPrepare{
      .entree = std::move(entree),
      .texte = std::move(sortie),
      .empreinte_pseudo = substitution->empreinte,
      .fenetres = std::move(decoupe.fenetres),
      .bilan_verdicts = std::move(bilan_verdicts),
      .bilan = std::move(arbitrage),
      .nb_ambigus = decoupe.nb_ambigus,
      .nb_non_resolus = decoupe.nb_non_resolus,
  };
}

}  // namespace pseudonymisation
