/*
 * Substitutes one document's text. It first checks the prerequisites: the arbiter's gate, no
 * existing tokens in codes mode, reserved codes, and disjoint segments. It then builds a gazetteer
 * from the table plus one placeholder entity per contested form. For each segment it collects
 * mentions and pattern matches, shifted to source offsets, and checks the arbiter again before
 * each segment. Mentions inside sites the user keeps are dropped, `remplacer_cibles` builds the
 * text and its replacements, and identifiers that no single segment holds are reported.
 */
#include "remplacement/substitution.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "conformite/conformite.hpp"
#include "gazetteer/gazetteer.hpp"
#include "gazetteer/mentions.hpp"
#include "hotes/decisions.hpp"
#include "modele/codes_reserves.hpp"
#include "modele/pseudonymes.hpp"
#include "remplacement/cibles.hpp"
#include "unicode/positions.hpp"

namespace pseudonymisation {

namespace {

// The table's entries, then one entity "??k" per contested form: a mention of
// a form several entries claim is thus never taken for one of them.
std::vector<EntreeGazetteer> entites_de_la_table(const TableCorrespondance& table) {
  std::vector<EntreeGazetteer> entites = entrees_gazetteer(table.entrees);
  for (std::size_t k = 0; k < table.formes_contestees.size(); ++k) {
    const FormeContestee& contestee = table.formes_contestees[k];
    // This is the category used when none of the contested form's codes matches an entry.
    Categorie categorie = Categorie::Personne;
    // The first claiming code found among the entries gives the placeholder its category.
    for (const std::string& code : contestee.codes) {
      const auto entree = std::find_if(table.entrees.begin(), table.entrees.end(),
                                       [&](const EntreeCorrespondance& e) { return e.code == code; });
      if (entree != table.entrees.end()) {
        categorie = entree->categorie;
        break;
      }
    }
    entites.push_back({fmt::format("??{}", k), {contestee.forme}, {}, categorie});
  }
  return entites;
}

Resultat<std::vector<Bornes>> segments_tries(std::vector<Bornes> segments) {
  // Sorting by start, then end, makes any overlap appear between neighbours, so one pass over
  // adjacent pairs finds it. Example: [0,10) and [8,12) fail because 8 < 10, while [0,10) and
  // [10,12) only touch and pass.
  std::sort(segments.begin(), segments.end());
  for (std::size_t i = 1; i < segments.size(); ++i) {
    if (segments[i].first < segments[i - 1].second) {
      return echec(
          VarianteErreur::DonneeInvalide,
          fmt::format("frontières de segments chevauchantes : [{}, {}) recouvre [{}, {}) — l'hôte doit "
                      "fournir des segments disjoints",
                      segments[i].first, segments[i].second, segments[i - 1].first, segments[i - 1].second));
    }
  }
  return segments;
}

bool site_remplace(const MotifTrouve& motif, const IndexPositions& positions,
                   const DecisionsHotes* decisions) {
  // Without decisions no site is replaced; with them, only hosts marked as replaced are.
  return decisions != nullptr && est_hote_remplace(*decisions, positions.extrait(motif.debut, motif.fin));
}

// The names inside an address the user keeps stay in clear with it.
void retirer_mentions_des_sites_gardes(std::vector<Mention>& mentions, const std::vector<Bornes>& gardes) {
  if (gardes.empty()) return;
  // The sites are sorted and disjoint: only the first one ending after the
  // mention's start can overlap it.
  std::erase_if(mentions, [&](const Mention& m) {
    // For sites [5,20) and [30,40) and a mention [18,25), the first site ending after 18 is
    // [5,20). Since 5 < 25, the mention is removed.
    const auto site = std::partition_point(gardes.begin(), gardes.end(),
                                           [&](const Bornes& s) { return s.second <= m.debut; });
    return site != gardes.end() && site->first < m.fin;
  });
}

}  // namespace

Resultat<TexteSubstitue> substituer(std::string_view source, const std::vector<Bornes>& bornes,
                                    const TableCorrespondance& table, const ReglagesAppariement& reglages,
                                    const IndexScan& index,
                                    const std::set<std::string, std::less<>>& codes_exclus,
                                    ArbitreContextuel* juge, const DecisionsHotes* decisions) {
  if (juge != nullptr) {
    // The gate is checked before the gazetteer is built or any text is read, so a refusal stops
    // all work.
    if (auto passe = verifier_prerequis_envoi("mentions", *juge); !passe)
      return tl::unexpected(passe.error());
  }
  if (table.mode == ModeTable::Codes) {
    // In codes mode, a token already in the source could not be told apart from a substitute on
    // the way back.
    if (const auto jeton = chercher_jeton(source)) {
      return echec(
          VarianteErreur::DonneeInvalide,
          fmt::format("le texte source porte déjà une étiquette de la grammaire des jetons ({}) : "
                      "ré-ingestion probable d'un document déjà pseudonymisé — au retour elle serait "
                      "rendue comme une identité que la source n'a jamais nommée ; retirer ces "
                      "étiquettes de la source avant l'aller",
                      *jeton));
    }
  }
  if (auto reserves = verifier_codes_reserves(table); !reserves) return tl::unexpected(reserves.error());
  auto segments = segments_tries(bornes);
  if (!segments) return tl::unexpected(segments.error());
  const Gazetteer gazetteer = construire_gazetteer(entites_de_la_table(table), reglages, codes_exclus);

  const IndexPositions positions(source);
  std::vector<Mention> mentions;
  std::vector<MotifTrouve> motifs;
  for (std::size_t r = 0; r < segments->size(); ++r) {
    const auto [debut, fin] = (*segments)[r];
    // Empty or reversed segments are skipped here, but they have already passed the overlap check
    // and still count in the zone numbering.
    if (fin <= debut) continue;
    if (juge != nullptr) {
      // Zones are numbered from 1 in sorted order, out of the caller's number of segments.
      juge->poser_zone(r + 1, bornes.size());
      if (auto passe = verifier_prerequis_envoi("mentions", *juge); !passe)
        return tl::unexpected(passe.error());
    }
    const std::string_view texte = positions.extrait(debut, fin);
    for (Mention& m : reperer_mentions(gazetteer, texte, juge)) {
      // Positions found in the segment's text are shifted by its start so that all spans refer to
      // the source.
      m.debut += debut;
      m.fin += debut;
      mentions.push_back(std::move(m));
    }
    for (MotifTrouve& motif : detecter_motifs(texte).motifs) {
      motif.debut += debut;
      motif.fin += debut;
      // Identifiers of every other kind are always kept; a site is kept only when the decisions
      // replace it.
      if (motif.type != TypeMotif::Site || site_remplace(motif, positions, decisions))
        motifs.push_back(motif);
    }
  }

  // A second detection over the whole source finds the kept sites and the identifiers that cross
  // segment bounds.
  const std::vector<MotifTrouve> tous = detecter_motifs(source).motifs;
  // Dropping mentions inside kept sites must come before the replacements are built.
  retirer_mentions_des_sites_gardes(mentions, bornes_des_sites_gardes(tous, source, decisions));
  auto resultat = remplacer_cibles({source, positions, *segments, table, index}, std::move(mentions), motifs);
  if (!resultat) return resultat;
  resultat->motifs_a_cheval = motifs_hors_segments(tous, source, decisions, *segments);
  return resultat;
}

}  // namespace pseudonymisation
