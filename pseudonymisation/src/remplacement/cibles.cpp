/*
 * Turns the mentions and identifiers found in one source text into the pseudonymised text.
 * cibles_du_texte drops each mention an identifier overlaps, sorts what remains by start and joins
 * adjacent pieces of one name. A Substituteur built over the text then gives each target its
 * substitute, caching answers by entry and words and drawing unresolved mentions from a pool of
 * unknowns. remplacer_cibles copies the untouched source between targets, appends each substitute
 * and records its bounds in source and output characters. An incoherent mention, an unknown code
 * or overlapping targets end the call with an error.
 */
#include "remplacement/cibles.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <unordered_map>

#include "correspondance/familles.hpp"
#include "correspondance/nom_de_famille.hpp"
#include "gazetteer/forme.hpp"
#include "modele/empreinte.hpp"
#include "modele/pseudonymes.hpp"
#include "remplacement/appariement_surface.hpp"
#include "remplacement/pool_inconnus.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// One target: a mention, or an identifier when `motif` is set. The target's
// own bounds are the ones that count (a joined mention grows past its first).
struct Cible {
  // Character offsets in the source, end excluded, as in Mention and MotifTrouve.
  std::uint64_t debut = 0;
  std::uint64_t fin = 0;
  std::optional<TypeMotif> motif;
  bool ambigu = false;  // of an identifier
  // Left empty for an identifier.
  Mention mention;
};

bool est_contestee(std::string_view code) { return code.starts_with("??"); }

bool est_incertaine(const Mention& m) {
  // An ambiguous mention counts here, though the Substituteur treats only contested or
  // multi-candidate mentions as unresolved.
  return est_contestee(m.code) || m.ambigu || !m.codes_candidats.empty();
}

bool est_saut_de_ligne(char32_t c) {
  // U+000A to U+000D, NEL, and the line and paragraph separators: a name is never joined across a
  // line break.
  return (c >= U'\n' && c <= U'\r') || c == U'\u0085' || c == U'\u2028' || c == U'\u2029';
}

// What may stand between two pieces of one name in a line: «Jean Dupont»,
// «Jean-Dupont», «d’Alembert».
bool ecart_recollable(std::string_view ecart) {
  // An empty gap is joinable; any character other than a non-break blank, an apostrophe or a
  // hyphen refuses the join.
  bool recollable = true;
  pour_chaque_caractere(ecart, [&](char32_t c, std::size_t, std::size_t) {
    const bool blanc = c == U'\t' || c == U' ' || (est_espace_blanc(c) && !est_saut_de_ligne(c));
    if (!(blanc || c == U'\'' || c == U'-' || c == U'\u2019')) recollable = false;
  });
  return recollable;
}

// The sorted segment that holds [debut, fin), if any: the last one starting
// at or before `debut` ends furthest among those (they are disjoint).
bool dans_un_segment(const std::vector<Bornes>& segments, std::uint64_t debut, std::uint64_t fin) {
  const auto apres = std::upper_bound(segments.begin(), segments.end(), debut,
                                      [](std::uint64_t d, const Bornes& s) { return d < s.first; });
  // Example: segments [0,10) and [20,30); debut 22, fin 28 lands on [20,30) and fits, while debut
  // 5, fin 25 lands on [0,10) and does not.
  return apres != segments.begin() && fin <= std::prev(apres)->second;
}

// Joins M into L when both name one entry and at least one of them is a lone
// word, in one segment, separated by blanks, apostrophes or hyphens only.
bool recoller(Cible& l, const Cible& m, const TexteARemplacer& t) {
  // A contested code is never joined, even when both pieces carry it.
  if (l.motif || m.motif || l.mention.code != m.mention.code || est_contestee(m.mention.code)) return false;
  // Overlapping pieces stay apart and then stop remplacer_cibles at its overlap check; a join may
  // not cross a segment bound.
  if (l.fin > m.debut || !dans_un_segment(t.segments, l.debut, m.fin)) return false;
  if (!ecart_recollable(t.positions.extrait(l.fin, m.debut))) return false;
  // Example: «Jean», a space, «Dupont» of one code join into one target; two pieces that each have
  // two significant words never do.
  if (!au_plus_un_mot_significatif(normaliser_forme(t.positions.extrait(l.debut, l.fin))) &&
      !au_plus_un_mot_significatif(normaliser_forme(t.positions.extrait(m.debut, m.fin)))) {
    return false;
  }
  Mention& a = l.mention;
  const Mention& b = m.mention;
  l.fin = m.fin;
  a.ambigu = a.ambigu || b.ambigu;
  a.douteuse = a.douteuse || b.douteuse;
  // A piece without candidates is resolved to its code, so the joined mention becomes resolved;
  // otherwise the candidate lists are merged without duplicates.
  if (a.codes_candidats.empty() || b.codes_candidats.empty()) {
    a.codes_candidats.clear();
  } else {
    for (const std::string& code : b.codes_candidats) {
      if (std::find(a.codes_candidats.begin(), a.codes_candidats.end(), code) == a.codes_candidats.end()) {
        a.codes_candidats.push_back(code);
      }
    }
  }
  // The method later in MethodeAppariement's order wins and brings its rule and score, keeping
  // rule and method consistent for the check in remplacer_cibles.
  if (b.methode > a.methode) {
    a.methode = b.methode;
    a.regle = b.regle;
    a.score = b.score;
  }
  return true;
}

// Identifiers win over the mentions they overlap, and take the doubt of an
// uncertain one; the targets come out sorted by start, a mention before an
// identifier of the same start.
std::vector<Cible> cibles_du_texte(std::vector<Mention> mentions, const std::vector<MotifTrouve>& motifs,
                                   const TexteARemplacer& t) {
  std::vector<bool> motif_ambigu(motifs.size(), false);
  std::vector<Cible> triees;
  triees.reserve(mentions.size() + motifs.size());
  for (Mention& m : mentions) {
    // Identifiers are sorted and disjoint, so their ends are sorted too: this finds the first one
    // ending after the mention starts, which overlaps if it starts before the mention ends.
    const auto chevauche = std::partition_point(motifs.begin(), motifs.end(),
                                                [&](const MotifTrouve& h) { return h.fin <= m.debut; });
    if (chevauche != motifs.end() && chevauche->debut < m.fin) {
      // The mention is dropped; its doubt passes to the identifier as ambiguity.
      if (est_incertaine(m)) motif_ambigu[static_cast<std::size_t>(chevauche - motifs.begin())] = true;
      continue;
    }
    triees.push_back({m.debut, m.fin, std::nullopt, false, std::move(m)});
  }
  for (std::size_t i = 0; i < motifs.size(); ++i) {
    triees.push_back({motifs[i].debut, motifs[i].fin, motifs[i].type, motif_ambigu[i], {}});
  }
  // Stability does the ordering, because mentions were pushed before identifiers.
  std::stable_sort(triees.begin(), triees.end(),
                   [](const Cible& a, const Cible& b) { return a.debut < b.debut; });
  std::vector<Cible> cibles;
  cibles.reserve(triees.size());
  for (Cible& cible : triees) {
    // Each mention either extends the last target or starts a new one, so a name in three pieces
    // joins into one target.
    if (cible.motif || cibles.empty() || !recoller(cibles.back(), cible, t))
      cibles.push_back(std::move(cible));
  }
  return cibles;
}

std::string_view nom_de_methode(MethodeAppariement methode) {
  switch (methode) {
    case MethodeAppariement::Exacte: return "Exacte";
    case MethodeAppariement::Normalisee: return "Normalisee";
    case MethodeAppariement::Phonetique: return "Phonetique";
    case MethodeAppariement::Approchee: return "Approchee";
  }
  return "";
}

std::string texte_de_regle(const std::optional<Approche>& regle) {
  if (!regle) return "None";
  constexpr std::string_view noms[] = {"DistanceCourte", "DistanceMoyenne", "Prefixe", "Couverture",
                                       "SousForme"};
  // Indexes the names by the enumerator's value, so they follow Approche's order.
  return fmt::format("Some({})", noms[static_cast<std::size_t>(*regle)]);
}

OrigineRemplacement origine_de(const Mention& m) {
  switch (m.methode) {
    case MethodeAppariement::Exacte: return origine::Exacte{};
    case MethodeAppariement::Normalisee: return origine::Normalisee{};
    case MethodeAppariement::Phonetique: return origine::Phonetique{};
    case MethodeAppariement::Approchee: break;
  }
  return origine::Approchee{m.regle.value_or(Approche::DistanceCourte)};
}

// code is the entry's code, the identifier's pattern code, or the sorted candidate codes joined by
// «|»; non_resolu marks a draw from the pool of unknowns.
struct SubstitutChoisi {
  std::string substitut;
  std::string code;
  bool non_resolu = false;
};

// The state of one substitution: the pool and the collision sets of the
// text, and what is worth computing once per entry.
class Substituteur {
 public:
  explicit Substituteur(const TexteARemplacer& t) : t_(t), pool_(preparer_pool_inconnus(t.table)) {
    // try_emplace keeps the first entry of a repeated code; name words are filled lazily by
    // nom_de.
    for (std::size_t i = 0; i < t.table.entrees.size(); ++i) rangs_.try_emplace(t.table.entrees[i].code, i);
    noms_.resize(t.table.entrees.size());
  }

  Resultat<SubstitutChoisi> motif(TypeMotif type, std::string_view surface) {
    // The same collisions_ is passed for every identifier of the text, so each call sees what
    // earlier calls recorded there.
    auto substitut = substitut_de_motif(code_motif(type), surface, pool_, t_.index, collisions_);
    if (!substitut) return tl::unexpected(substitut.error());
    return SubstitutChoisi{std::move(*substitut), std::string(code_motif(type)), false};
  }

  Resultat<SubstitutChoisi> mention(const Cible& c, std::string_view surface, std::string_view suite) {
    const Mention& m = c.mention;
    // Ambiguity alone does not make a mention unresolved; only a contested code or candidate codes
    // do.
    auto choisi = est_incertaine_de_code(m) ? non_resolue(c, surface) : resolue(m, surface);
    if (!choisi) return choisi;
    // The caches hold the bare substitute; host-name form depends on the text after this
    // occurrence, so it is applied each time.
    choisi->substitut =
        std::string(retirer_elision(surface)) + substitut_site_dans_texte(choisi->substitut, surface, suite);
    return choisi;
  }

 private:
  // Unresolved: a contested form, or several candidate entries.
  static bool est_incertaine_de_code(const Mention& m) {
    return est_contestee(m.code) || !m.codes_candidats.empty();
  }

  const EntreeCorrespondance* entree(std::string_view code) const {
    const auto rang = rangs_.find(std::string(code));
    return rang == rangs_.end() ? nullptr : &t_.table.entrees[rang->second];
  }

  const std::vector<std::string>& nom_de(const EntreeCorrespondance& e) {
    // The index is the pointer's distance from the vector's start, so `e` must be an element of
    // t_.table.entrees.
    auto& nom = noms_[static_cast<std::size_t>(&e - t_.table.entrees.data())];
    if (!nom) nom = nom_de_famille(e);
    return *nom;
  }

  Resultat<SubstitutChoisi> resolue(const Mention& m, std::string_view surface) {
    const EntreeCorrespondance* e = entree(m.code);
    if (e == nullptr) {
      return echec(VarianteErreur::DonneeInvalide,
                   fmt::format("mention appariée à un code absent de la table : {}", m.code));
    }
    if (!e->pseudonyme) return echec(VarianteErreur::PseudonymeManquant, e->code);
    // A text names the same persons in the same words again and again: the
    // part of the pseudonym depends on the entry, the words and the rule only.
    const bool partielle = m.regle == Approche::Prefixe || m.regle == Approche::SousForme;
    // Key: the code, 1 for a Prefixe or SousForme match and 0 otherwise, and the raw surface,
    // joined by U+001F.
    std::string cle = fmt::format("{}\x1F{}\x1F{}", m.code, partielle ? '1' : '0', surface);
    if (const auto deja = deja_resolues_.find(cle); deja != deja_resolues_.end()) {
      return SubstitutChoisi{deja->second, m.code, false};
    }
    std::string substitut;
    if (const auto* personne = std::get_if<PseudoPersonne>(&*e->pseudonyme)) {
      // For a person only the name words decide the part; partielle plays no role.
      substitut = partie_du_pseudonyme(*personne, apparier_nom_de_famille(nom_de(*e), surface));
    } else if (const auto* organisation = std::get_if<PseudoOrganisation>(&*e->pseudonyme)) {
      substitut = partielle ? organisation->racine : texte_pseudonyme(*organisation);
    } else {
      substitut = std::get<PseudoJeton>(*e->pseudonyme).etiquette;
    }
    deja_resolues_.emplace(std::move(cle), substitut);
    return SubstitutChoisi{std::move(substitut), m.code, false};
  }

  // "??k" stands for the codes claiming the k-th contested form.
  void ajouter_codes(std::string_view code, std::vector<std::string>& codes) const {
    if (!est_contestee(code)) {
      codes.emplace_back(code);
      return;
    }
    std::string_view nombre = code.substr(2);
    if (nombre.starts_with('+')) nombre.remove_prefix(1);
    std::uint64_t k = 0;
    const auto [fin, erreur] = std::from_chars(nombre.data(), nombre.data() + nombre.size(), k);
    if (nombre.empty() || erreur != std::errc() || fin != nombre.data() + nombre.size()) return;
    if (k >= t_.table.formes_contestees.size()) return;
    const auto& contestes = t_.table.formes_contestees[k].codes;
    codes.insert(codes.end(), contestes.begin(), contestes.end());
  }

  Resultat<SubstitutChoisi> non_resolue(const Cible& c, std::string_view surface) {
    const Mention& m = c.mention;
    std::vector<std::string> codes;
    if (m.codes_candidats.empty()) {
      ajouter_codes(m.code, codes);
    } else {
      for (const std::string& code : m.codes_candidats) ajouter_codes(code, codes);
    }
    std::sort(codes.begin(), codes.end());
    // Sorting and deduplicating make candidates in any order give one code: {P2, P1, P2} becomes
    // «P1|P2».
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    if (codes.empty()) {
      return echec(
          VarianteErreur::DonneeInvalide,
          fmt::format("mention non résolue sans codes candidats (caractères [{}..{}))", c.debut, c.fin));
    }
    std::string code = fmt::format("{}", fmt::join(codes, "|"));
    const std::string forme = normaliser_forme(surface);
    // The same candidates and words always get the same answer: the family
    // rule is a pure function of them, and the pool keeps one identity per words.
    std::string cle = fmt::format("{}\x1F{}", code, forme);
    if (const auto deja = deja_non_resolues_.find(cle); deja != deja_non_resolues_.end()) return deja->second;
    auto choisi = non_resolue_nouvelle(c, codes, std::move(code), forme);
    // Only successful answers are cached.
    if (choisi) deja_non_resolues_.emplace(std::move(cle), *choisi);
    return choisi;
  }

  Resultat<SubstitutChoisi> non_resolue_nouvelle(const Cible& c, const std::vector<std::string>& codes,
                                                 std::string code, const std::string& forme) {
    // A family name common to the candidates comes first, as nom_de_famille_commun decides from
    // the table, codes and words.
    if (auto commun = nom_de_famille_commun(t_.table, codes, forme)) {
      return SubstitutChoisi{std::move(*commun), std::move(code), false};
    }
    Categorie categorie = Categorie::Personne;
    // The first candidate found in the table chooses the category of the draw; with none found,
    // Personne is used.
    for (const std::string& candidat : codes) {
      if (const EntreeCorrespondance* e = entree(candidat)) {
        categorie = e->categorie;
        break;
      }
    }
    auto identite = substitut_inconnu(pool_, t_.index, forme, categorie);
    if (!identite) {
      // Other errors pass unchanged; an impossible draw is reported again with the target's bounds
      // and candidates.
      if (identite.error().variante() != VarianteErreur::TirageImpossible)
        return tl::unexpected(identite.error());
      return echec(
          VarianteErreur::TirageImpossible,
          fmt::format("pool inconnus — mention non résolue aux caractères [{}..{}) (codes candidats : {})",
                      c.debut, c.fin, code));
    }
    std::string substitut;
    // A multi-word surface gets a whole fake identity; a single word gets only a family name, a
    // root or a label.
    if (!au_plus_un_mot_significatif(forme)) {
      substitut = texte_pseudonyme(*identite);
    } else if (const auto* personne = std::get_if<PseudoPersonne>(&*identite)) {
      substitut = personne->nom;
    } else if (const auto* organisation = std::get_if<PseudoOrganisation>(&*identite)) {
      substitut = organisation->racine;
    } else {
      substitut = std::get<PseudoJeton>(*identite).etiquette;
    }
    return SubstitutChoisi{std::move(substitut), std::move(code), true};
  }

  // Held by reference: the Substituteur must not outlive the text it was built for.
  const TexteARemplacer& t_;
  PoolInconnus pool_;
  CollisionsMotifs collisions_;
  std::unordered_map<std::string, std::size_t> rangs_;  // first entry of each code
  // Name words per entry, at the same index as t_.table.entrees.
  std::vector<std::optional<std::vector<std::string>>> noms_;
  std::unordered_map<std::string, std::string> deja_resolues_;
  std::unordered_map<std::string, SubstitutChoisi> deja_non_resolues_;
};

}  // namespace

Resultat<TexteSubstitue> remplacer_cibles(const TexteARemplacer& t, std::vector<Mention> mentions,
                                          const std::vector<MotifTrouve>& motifs) {
  const std::vector<Cible> cibles = cibles_du_texte(std::move(mentions), motifs, t);
  Substituteur substituteur(t);
  TexteSubstitue resultat;
  // Room for the source plus an eighth, for substitutes longer than their surfaces.
  resultat.texte.reserve(t.source.size() + t.source.size() / 8);
  resultat.remplacements.reserve(cibles.size());
  std::uint64_t c = 0;  // source characters written so far
  std::uint64_t o = 0;  // characters of the pseudonymised text so far
  // Byte offset of the first source byte not yet copied.
  std::size_t octet_c = 0;
  for (const Cible& cible : cibles) {
    const std::size_t octet_debut = t.positions.octet(cible.debut);
    const std::size_t octet_fin = t.positions.octet(cible.fin);
    const std::string_view surface = t.source.substr(octet_debut, octet_fin - octet_debut);
    auto choisi = cible.motif ? substituteur.motif(*cible.motif, surface)
                              : substituteur.mention(cible, surface, t.source.substr(octet_fin));
    if (!choisi) return tl::unexpected(choisi.error());
    if (!cible.motif) {
      const Mention& m = cible.mention;
      // A mention must carry a rule exactly when its method is Approchee; otherwise the text stops
      // here.
      if ((m.methode == MethodeAppariement::Approchee) != m.regle.has_value()) {
        return echec(VarianteErreur::DonneeInvalide,
                     fmt::format("appariement incohérent pour {} : méthode {} avec règle {}", m.code,
                                 nom_de_methode(m.methode), texte_de_regle(m.regle)));
      }
    }
    // Each target must start at or after the previous end; overlapping mentions that recoller left
    // apart stop here.
    if (cible.debut < c) {
      return echec(
          VarianteErreur::DonneeInvalide,
          fmt::format("cibles de remplacement chevauchantes : la cible [{}, {}) commence avant la fin "
                      "de la précédente ({}) — entrée invalide",
                      cible.debut, cible.fin, c));
    }
    resultat.texte.append(t.source.substr(octet_c, octet_debut - octet_c));
    resultat.texte.append(choisi->substitut);
    Remplacement r;
    r.ordre = resultat.remplacements.size();
    r.debut_source = cible.debut;
    r.fin_source = cible.fin;
    // The copied stretch has the same character count on both sides. Example: c = 8, o = 10, a
    // target at 12 starts at 14 in the output.
    r.debut_pseudo = o + (cible.debut - c);
    r.fin_pseudo = r.debut_pseudo + nombre_de_caracteres(choisi->substitut);
    r.code = std::move(choisi->code);
    r.non_resolu = choisi->non_resolu;
    // An identifier carries the doubt of the mentions it displaced; a mention is ambiguous when
    // flagged so or left unresolved.
    r.ambigu = cible.motif ? cible.ambigu : (cible.mention.ambigu || r.non_resolu);
    r.origine = cible.motif ? OrigineRemplacement(origine::Motif{}) : origine_de(cible.mention);
    r.substitut = std::move(choisi->substitut);
    resultat.nb_ambigus += r.ambigu ? 1 : 0;
    resultat.nb_non_resolus += r.non_resolu ? 1 : 0;
    c = cible.fin;
    o = r.fin_pseudo;
    octet_c = octet_fin;
    resultat.remplacements.push_back(std::move(r));
  }
  // Copies the tail after the last target; min keeps the offset within the source.
  resultat.texte.append(t.source.substr(std::min(octet_c, t.source.size())));
  // The fingerprint is taken over the output text, not the source.
  resultat.empreinte = empreinte_hex(resultat.texte);
  return resultat;
}

}  // namespace pseudonymisation
