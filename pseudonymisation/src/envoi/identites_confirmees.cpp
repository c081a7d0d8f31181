/*
 * Applies the user's "identite" verdicts to a sending. substituer_identites_confirmees gives each
 * confirmed finding a substitute from the table, keeps the non-overlapping ones and replaces them
 * from the end of the outgoing text, returning them with their spans before replacement.
 * integrer_identites_confirmees then maps each one through its passage into the whole
 * pseudonymised text and checks it against the source. It appends each as a new replacement,
 * shifting later spans and refreshing the text and fingerprint. It needs the same passages the
 * outgoing text was cut with.
 */
#include "envoi/identites_confirmees.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "correspondance/familles.hpp"
#include "envoi/positions.hpp"
#include "gazetteer/forme.hpp"
#include "modele/empreinte.hpp"
#include "remplacement/appariement_surface.hpp"
#include "unicode/positions.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// Half-open spans: 0..3 and 3..5 only touch and do not overlap.
bool se_chevauchent(std::uint64_t debut_a, std::uint64_t fin_a, std::uint64_t debut_b, std::uint64_t fin_b) {
  return debut_a < fin_b && debut_b < fin_a;
}

Resultat<std::string> substitut_confirme(const Constat& constat, const EntreeCorrespondance& entree,
                                         const TableCorrespondance& table, std::string_view surface) {
  // With two or more codes, a family name shared by them is tried first; failing that, the first
  // code's entry is matched against the surface.
  if (constat.codes.size() >= 2) {
    if (auto commun = nom_de_famille_commun(table, constat.codes, normaliser_forme(surface))) return *commun;
  }
  return apparier_surface(entree, surface);
}

// An identity carried back: its spans in the pseudonymised and source texts.
struct Report {
  std::uint64_t debut_pseudo = 0;
  std::uint64_t fin_pseudo = 0;
  std::uint64_t debut_source = 0;
  std::uint64_t fin_source = 0;
  const IdentiteConfirmee* identite = nullptr;
};

}  // namespace

Resultat<IdentitesRemplacees> substituer_identites_confirmees(std::string texte_envoi,
                                                              const std::vector<Constat>& confirmes,
                                                              const TableCorrespondance& table,
                                                              BilanVerdicts& bilan) {
  // With nothing confirmed, the text comes back as it was and bilan is left untouched.
  if (confirmes.empty()) return IdentitesRemplacees{std::move(texte_envoi), {}};
  std::u32string caracteres = en_points(texte_envoi);
  const std::uint64_t n = caracteres.size();

  std::vector<IdentiteConfirmee> identites;
  for (const Constat& constat : confirmes) {
    // Only name findings take this verdict, and they always carry a code.
    const std::string code = constat.codes.empty() ? std::string() : constat.codes.front();
    const auto entree = std::find_if(table.entrees.begin(), table.entrees.end(),
                                     [&](const EntreeCorrespondance& e) { return e.code == code; });
    if (entree == table.entrees.end()) {
      return echec(VarianteErreur::DonneeInvalide,
                   fmt::format("verdict « identite » sur un code absent de la table : {}", code));
    }
    // Clamped to the text's n characters only to read the surface; the identity keeps the
    // finding's own bounds.
    const std::uint64_t debut = std::min(constat.debut, n);
    const std::uint64_t fin = std::max(debut, std::min(constat.fin, n));
    std::string surface = en_utf8(std::u32string_view(caracteres).substr(debut, fin - debut));
    auto substitut = substitut_confirme(constat, *entree, table, surface);
    if (!substitut) return tl::unexpected(substitut.error());
    identites.push_back({std::move(*substitut), std::move(surface), code, constat.debut, constat.fin});
  }

  // The longest first, then the one starting later; a finding overlapping
  // one already kept is dropped.
  std::stable_sort(identites.begin(), identites.end(),
                   [](const IdentiteConfirmee& a, const IdentiteConfirmee& b) {
                     const std::uint64_t la = a.fin - a.debut;
                     const std::uint64_t lb = b.fin - b.debut;
                     // Example: spans 10..15, 12..20 and 0..8 sort as 12..20, 0..8, 10..15; the
                     // loop below keeps the first two and drops 10..15, which overlaps 12..20.
                     return la != lb ? la > lb : a.debut > b.debut;
                   });
  std::vector<IdentiteConfirmee> gardees;
  for (IdentiteConfirmee& identite : identites) {
    const bool libre = std::none_of(gardees.begin(), gardees.end(), [&](const IdentiteConfirmee& g) {
      return se_chevauchent(identite.debut, identite.fin, g.debut, g.fin);
    });
    if (libre) gardees.push_back(std::move(identite));
  }

  // From the end of the text, so that the spans still to replace keep their positions.
  std::stable_sort(gardees.begin(), gardees.end(),
                   [](const IdentiteConfirmee& a, const IdentiteConfirmee& b) { return a.debut > b.debut; });
  for (const IdentiteConfirmee& identite : gardees) {
    const std::uint64_t debut = std::min(identite.debut, n);
    const std::uint64_t fin = std::max(debut, std::min(identite.fin, n));
    caracteres.replace(debut, fin - debut, en_points(identite.substitut));
  }
  // Counts only the kept identities, not the findings dropped for overlap.
  bilan.identites_remplacees = gardees.size();
  return IdentitesRemplacees{en_utf8(caracteres), std::move(gardees)};
}

void integrer_identites_confirmees(TexteSubstitue& substitution, std::string_view source,
                                   const std::vector<PassageEnvoye>& passages,
                                   const std::vector<IdentiteConfirmee>& identites) {
  if (identites.empty()) return;
  // Sorted by source start and taken before any identity is appended, so it maps the unmodified
  // pseudonymised text.
  const std::vector<Remplacement> tries = trier_remplacements(substitution.remplacements);
  const IndexPositions positions_source(source);
  std::u32string caracteres = en_points(substitution.texte);

  std::vector<Report> reports;
  for (const IdentiteConfirmee& identite : identites) {
    const auto passage = std::find_if(passages.begin(), passages.end(), [&](const PassageEnvoye& p) {
      // The first passage that wholly contains the identity; one that crosses a separator or a
      // passage edge is not carried back.
      return p.debut_envoi <= identite.debut && p.fin_envoi >= identite.fin;
    });
    if (passage == passages.end()) continue;
    // Same offset into the passage's pseudonymised span: passage 9..14, copied from 20..25, puts
    // identity 10..13 at 21..24.
    const std::uint64_t pd = identite.debut - passage->debut_envoi + passage->debut_pseudo;
    const std::uint64_t pf = identite.fin - passage->debut_envoi + passage->debut_pseudo;
    if (pf > caracteres.size()) continue;
    const auto [sd, sf] = reculer_par_remplacements(tries, pd, pf);
    // Carried back only when the mapped source span reads exactly as the surface did in the
    // outgoing text.
    if (positions_source.extrait(sd, std::max(sd, sf)) != identite.surface) continue;
    // Overlap is tested in pseudonymised positions against identities already accepted, so the
    // earlier one in the given order wins.
    const bool libre = std::none_of(reports.begin(), reports.end(), [&](const Report& r) {
      return se_chevauchent(pd, pf, r.debut_pseudo, r.fin_pseudo);
    });
    if (libre) reports.push_back({pd, pf, sd, sf, &identite});
  }

  std::stable_sort(reports.begin(), reports.end(),
                   [](const Report& a, const Report& b) { return a.debut_pseudo > b.debut_pseudo; });
  std::uint64_t ordre = 0;
  // New replacements are numbered after the largest existing ordre; the descending loop gives the
  // furthest one the smallest number, so with a maximum of 7, reports at 40 and 10 get 8 and 9.
  for (const Remplacement& r : substitution.remplacements) ordre = std::max(ordre, r.ordre);
  for (const Report& report : reports) {
    const std::u32string substitut = en_points(report.identite->substitut);
    const std::uint64_t k = substitut.size();
    caracteres.replace(report.debut_pseudo, report.fin_pseudo - report.debut_pseudo, substitut);
    // Unsigned wrap-around adds a negative difference as well.
    const std::uint64_t delta = k - (report.fin_pseudo - report.debut_pseudo);
    for (Remplacement& r : substitution.remplacements) {
      // Replacements at or after the replaced span are shifted, including those appended in
      // earlier iterations further on; nothing before it moves.
      if (r.debut_pseudo >= report.fin_pseudo) {
        r.debut_pseudo += delta;
        r.fin_pseudo += delta;
      }
    }
    substitution.remplacements.push_back({.ordre = ++ordre,
                                          .debut_source = report.debut_source,
                                          .fin_source = report.fin_source,
                                          .debut_pseudo = report.debut_pseudo,
                                          .fin_pseudo = report.debut_pseudo + k,
                                          .code = report.identite->code,
                                          .ambigu = false,
                                          .non_resolu = false,
                                          .origine = origine::Exacte{},
                                          .substitut = report.identite->substitut});
  }
  // Text and fingerprint are refreshed once, after all reports, so the recorded fingerprint
  // matches the carried-back text.
  substitution.texte = en_utf8(caracteres);
  substitution.empreinte = empreinte_hex(substitution.texte);
}

}  // namespace pseudonymisation
