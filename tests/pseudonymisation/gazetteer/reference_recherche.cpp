/*
 * Finds the gazetteer entity that a text names, in four stages: the trimmed text against the real
 * forms, the normalised form against each record's form and run-together forms, the phonetic
 * signature, and finally the approximate rules. Each stage returns as soon as it finds something,
 * and every stage scans every entity in table order. Excluded codes are skipped only by the
 * phonetic and approximate stages. Jaro-Winkler and Levenshtein both work on code points, so an
 * accented letter counts as one character. chercher_mot_seul is a separate search of single words
 * among persons.
 */
#include "reference_recherche.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gazetteer/forme.hpp"
#include "gazetteer/forme_indexee.hpp"
#include "gazetteer/particules.hpp"
#include "gazetteer/phonetique.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation::reference {

// Works on code points. Worked example: "martha" against "marhta" gives a window of 2, m = 6 and t
// = 2, so jaro = (5/6 + 1 + 1) / 3 ≈ 0.944. The shared prefix "mar" then raises it to ≈ 0.961.
double jaro_winkler(const std::string& sa, const std::string& sb) {
  const std::u32string a = en_points(sa);
  const std::u32string b = en_points(sb);
  if (a.empty() || b.empty()) return 0.0;
  if (a == b) return 1.0;
  const std::size_t la = a.size();
  const std::size_t lb = b.size();
  const std::size_t demi = std::max(la, lb) / 2;
  // Two characters match only if they are at most this far apart. For two 6-character words, 6 / 2
  // - 1 = 2.
  const std::size_t fenetre = demi > 0 ? demi - 1 : 0;
  std::vector<bool> apparie_a(la, false);
  std::vector<bool> apparie_b(lb, false);
  std::size_t m = 0;
  for (std::size_t i = 0; i < la; ++i) {
    const std::size_t debut = i > fenetre ? i - fenetre : 0;
    // Safe because b is not empty at this point.
    const std::size_t fin = std::min(lb - 1, i + fenetre);
    for (std::size_t j = debut; j <= fin; ++j) {
      if (apparie_b[j] || b[j] != a[i]) continue;
      apparie_a[i] = true;
      apparie_b[j] = true;
      ++m;
      break;
    }
  }
  if (m == 0) return 0.0;
  // Walks the matched characters of both strings in order and counts positions where they differ.
  // Each transposition is counted twice here, hence the 0.5 in the formula.
  std::size_t t = 0;
  std::size_t j = 0;
  for (std::size_t i = 0; i < la; ++i) {
    if (!apparie_a[i]) continue;
    while (!apparie_b[j]) ++j;
    if (a[i] != b[j]) ++t;
    ++j;
  }
  const double dm = static_cast<double>(m);
  const double jaro = ((dm - 0.5 * static_cast<double>(t)) / dm +
                       (dm / static_cast<double>(lb) + dm / static_cast<double>(la))) /
                      3.0;
  // The prefix bonus applies only above 0.7. It covers at most 4 shared leading characters at 0.1
  // each.
  if (jaro <= 0.7) return jaro;
  std::size_t prefixe = 0;
  while (prefixe < 4 && prefixe < la && prefixe < lb && a[prefixe] == b[prefixe]) ++prefixe;
  return jaro + (1.0 - jaro) * (static_cast<double>(prefixe) * 0.1);
}

// Keeps two rows of the edit matrix. After the last swap, the final row is in precedente. An empty
// string gives the length of the other one, for example "dupont" against "dupond" gives 1.
std::uint64_t distance_levenshtein(const std::string& sa, const std::string& sb) {
  const std::u32string a = en_points(sa);
  const std::u32string b = en_points(sb);
  std::vector<std::uint64_t> precedente(b.size() + 1);
  std::vector<std::uint64_t> courante(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) precedente[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    courante[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::uint64_t substitution = precedente[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      courante[j] = std::min({substitution, precedente[j] + 1, courante[j - 1] + 1});
    }
    std::swap(precedente, courante);
  }
  return precedente[b.size()];
}

namespace {

double similarite_de_reference(const FormeIndexee& c, const FormeIndexee& r) {
  // Takes the better of the plain form and the sorted-words form, so "Dupont Jean" scores like
  // "Jean Dupont".
  return std::max(jaro_winkler(c.forme, r.forme), jaro_winkler(c.mots_tries, r.mots_tries));
}

bool mot_correspond(const std::string& mot, const std::string& cle_du_mot, const std::string& x,
                    const std::string& k, double seuil) {
  // Words match if their keys are equal, or if the keys are one edit apart and the words
  // themselves reach the threshold.
  if (cle_du_mot == k) return true;
  return distance_levenshtein(cle_du_mot, k) <= 1 && jaro_winkler(mot, x) >= seuil;
}

// The two keys of a candidate with one word removed.
struct Reduit {
  std::string cle_collee;
  std::string cle_sans_particules;
};

// Needs at least two words. It yields one entry per word position that is not a particle. regle_de
// uses these entries to refuse a distance match when dropping a word would bring the candidate as
// close as it already is, or closer.
std::vector<Reduit> reduits_de(const FormeIndexee& c) {
  std::vector<Reduit> reduits;
  if (c.mots.size() < 2) return reduits;
  for (std::size_t p = 0; p < c.mots.size(); ++p) {
    if (!n_est_pas_particule(c.mots, p)) continue;
    std::string reste;
    for (std::size_t k = 0; k < c.mots.size(); ++k) {
      if (k == p) continue;
      if (!reste.empty()) reste += ' ';
      reste += c.mots[k];
    }
    const FormesSansParticules formes = mots_sans_particules(reste);
    reduits.push_back({cle_phonetique(formes.forme_collee), cle_phonetique(formes.forme_sans_particules)});
  }
  return reduits;
}

// Lengths 0 to 3 give 0, 4 to 5 give 1, 6 to 9 give 2, and longer lengths give 3. The band is both
// the allowed short distance and the index into the ParTranche limits.
std::uint64_t bande(std::uint64_t l) { return l <= 3 ? 0 : l <= 5 ? 1 : l <= 9 ? 2 : 3; }

// Tests the rules in a fixed order and returns the first that holds: short distance, then medium
// distance, then prefix, coverage and sub-form.
std::optional<Approche> regle_de(const ReglagesAppariement& g, const FormeIndexee& c, const FormeIndexee& r,
                                 const std::vector<Reduit>& reduits, double s) {
  // Key distance over the two pairs, the first pair reaching the minimum giving L.
  std::optional<std::pair<std::uint64_t, std::uint64_t>> dl;
  const std::pair<const std::string*, const std::string*> paires[] = {
      {&c.cle_collee, &r.cle_collee}, {&c.cle_sans_particules, &r.cle_sans_particules}};
  for (const auto& [a, b] : paires) {
    if (a->empty() || b->empty()) continue;
    const std::uint64_t d = distance_levenshtein(*a, *b);
    // Keeps the smaller key distance and, for that pair, the longer key length. On a tie the
    // run-together pair wins. Pairs with an empty key are skipped, and if both are skipped no
    // distance rule applies.
    if (!dl || d < dl->first) dl = {d, std::max(nombre_de_caracteres(*a), nombre_de_caracteres(*b))};
  }
  if (dl) {
    const auto [d, l] = *dl;
    const bool courte = g.distance_courte && s >= g.seuil_distance_courte && d <= bande(l);
    bool moyenne = false;
    if (g.distance_moyenne) {
      std::optional<std::uint64_t> limite;
      // Half the length rounded up, for example l = 7 gives 4. Either limit is then capped by
      // distance_max.
      if (std::holds_alternative<MoitieDeLaLongueur>(g.limites_distance)) limite = l - l / 2;
      if (const auto* t = std::get_if<ParTranche>(&g.limites_distance)) limite = t->limites[bande(l)];
      moyenne = limite && d <= std::min(g.distance_max, *limite) && s >= g.seuil_distance_moyenne;
    }
    if (courte || moyenne) {
      bool refusee = false;
      for (const Reduit& reduit : reduits) {
        std::optional<std::uint64_t> dr;
        if (!reduit.cle_collee.empty() && !r.cle_collee.empty())
          dr = distance_levenshtein(reduit.cle_collee, r.cle_collee);
        if (!reduit.cle_sans_particules.empty() && !r.cle_sans_particules.empty()) {
          const std::uint64_t autre = distance_levenshtein(reduit.cle_sans_particules, r.cle_sans_particules);
          dr = dr ? std::min(*dr, autre) : autre;
        }
        // One reduced candidate at a distance no greater than d is enough to refuse both distance
        // rules.
        if (dr && *dr <= d) refusee = true;
      }
      if (!refusee) return courte ? Approche::DistanceCourte : Approche::DistanceMoyenne;
    }
  }
  // The candidate's run-together form must have at least the minimum number of characters, be
  // strictly shorter in bytes than the record's, and be one of the record's prefixes.
  if (g.prefixe && nombre_de_caracteres(c.forme_collee) >= g.longueur_min_prefixe &&
      c.forme_collee.size() < r.forme_collee.size() &&
      std::find(r.prefixes.begin(), r.prefixes.end(), c.forme_collee) != r.prefixes.end() &&
      s >= g.seuil_prefixe) {
    return Approche::Prefixe;
  }
  // Coverage is a two-way match. Every non-particle word of the record must match some candidate
  // word, and every non-particle candidate word must match some record word. A record with only
  // particles covers nothing.
  if (g.couverture && c.mots.size() >= 2 && s >= g.seuil_distance_courte) {
    std::vector<std::pair<std::string, std::string>> p;
    for (std::size_t k = 0; k < r.mots.size(); ++k) {
      if (n_est_pas_particule(r.mots[k])) p.emplace_back(r.mots[k], r.cles_des_mots[k]);
    }
    bool couvre = !p.empty();
    for (const auto& [x, k] : p) {
      bool trouve = false;
      for (std::size_t i = 0; i < c.mots.size(); ++i)
        trouve = trouve || mot_correspond(c.mots[i], c.cles_des_mots[i], x, k, g.seuil_couverture);
      couvre = couvre && trouve;
    }
    for (std::size_t i = 0; i < c.mots.size(); ++i) {
      if (!n_est_pas_particule(c.mots, i)) continue;
      bool trouve = false;
      for (const auto& [x, k] : p)
        trouve = trouve || mot_correspond(c.mots[i], c.cles_des_mots[i], x, k, g.seuil_couverture);
      couvre = couvre && trouve;
    }
    if (couvre) return Approche::Couverture;
  }
  // Applies to one candidate word of at least 3 characters that is not a particle, against a
  // record with at least two non-particle words. It holds if one of those words has the same key
  // and reaches the coverage threshold.
  if (g.sous_forme && c.mots.size() == 1) {
    const std::string& w = c.mots.front();
    std::size_t pleins = 0;
    for (const std::string& mot : r.mots) pleins += n_est_pas_particule(mot) ? 1 : 0;
    if (nombre_de_caracteres(w) >= 3 && n_est_pas_particule(w) && pleins >= 2) {
      for (std::size_t k = 0; k < r.mots.size(); ++k) {
        if (n_est_pas_particule(r.mots[k]) && r.cles_des_mots[k] == c.cle_collee &&
            jaro_winkler(w, r.mots[k]) >= g.seuil_couverture)
          return Approche::SousForme;
      }
    }
  }
  return std::nullopt;
}

struct Trouvee {
  std::size_t entite;
  double s;
  Approche regle;
};

// For each entity that is not excluded, keeps the record with the highest score among those that
// yield a rule. The strict comparison keeps the earlier record on a tie.
std::optional<Appariement> approche(const Gazetteer& g, const FormeIndexee& c) {
  const std::vector<Reduit> reduits = reduits_de(c);
  std::vector<Trouvee> trouvees;
  for (std::size_t e = 0; e < g.entrees.size(); ++e) {
    if (g.codes_exclus.contains(g.entrees[e].code)) continue;
    std::optional<Trouvee> meilleure;
    for (const FormeIndexee& r : g.formes_indexees[e]) {
      // Records whose key is not sufficient never take part in approximate matching.
      if (!r.cle_suffisante) continue;
      const double s = similarite_de_reference(c, r);
      const std::optional<Approche> regle = regle_de(g.reglages, c, r, reduits, s);
      if (regle && (!meilleure || s > meilleure->s)) meilleure = Trouvee{e, s, *regle};
    }
    if (meilleure) trouvees.push_back(*meilleure);
  }
  if (trouvees.empty()) return std::nullopt;
  Trouvee choisie = trouvees.front();
  IndicesEntites entites;
  for (const Trouvee& t : trouvees) {
    entites.push_back(t.entite);
    // Keeps the highest score. On a tie the earlier entity in the table wins, while every entity
    // found becomes a candidate.
    if (t.s > choisie.s) choisie = t;
  }
  Appariement a;
  a.code = g.entrees[choisie.entite].code;
  a.score = choisie.s;
  a.regle = choisie.regle;
  a.methode = MethodeAppariement::Approchee;
  a.codes_candidats = codes_candidats(g, entites);
  // A prefix or sub-form match is ambiguous even when only one entity was found.
  a.ambigu = !a.codes_candidats.empty() || choisie.regle == Approche::Prefixe ||
             choisie.regle == Approche::SousForme;
  return a;
}

// The entities, increasing, for which `a_la_cle(e)` holds: every entity
// examined, no index asked.
template <class F>
IndicesEntites entites_ou(const Gazetteer& g, F&& a_la_cle) {
  IndicesEntites entites;
  for (std::size_t e = 0; e < g.entrees.size(); ++e) {
    if (a_la_cle(e)) entites.push_back(e);
  }
  return entites;
}

template <class F>
bool un_record_ou(const Gazetteer& g, std::size_t e, F&& f) {
  // False for an entity that has no records.
  return std::any_of(g.formes_indexees[e].begin(), g.formes_indexees[e].end(), f);
}

// A normalised key of the record: its form, or one of its run-together forms
// of at least six characters that is not one of its words.
bool cle_normalisee_de(const FormeIndexee& r, std::string_view n) {
  if (r.forme == n) return true;
  // A single-word record matches only through its form. A run-together form also counts if it has
  // at least six characters and does not equal one of the record's words.
  if (r.mots.size() < 2) return false;
  for (const std::string* c : {&r.forme_collee, &r.forme_sans_particules}) {
    if (*c == n && nombre_de_caracteres(*c) >= 6 &&
        std::find(r.mots.begin(), r.mots.end(), *c) == r.mots.end())
      return true;
  }
  return false;
}

bool que_des_mots_courants(const Gazetteer& g, const std::vector<std::string>& mots) {
  bool un_mot_plein = false;
  for (const std::string& mot : mots) {
    // Particles are ignored. A list that has no other word gives false, so it is not filtered.
    if (!n_est_pas_particule(mot)) continue;
    if (!g.mots_courants.contains(mot)) return false;
    un_mot_plein = true;
  }
  return un_mot_plein;
}

}  // namespace

std::optional<Appariement> chercher_forme(const Gazetteer& g, std::string_view texte) {
  // Trimmed text is compared with trimmed real forms. An empty or blank text never matches at this
  // stage.
  const std::string_view t = rogner(texte);
  const IndicesEntites exactes = entites_ou(g, [&](std::size_t e) {
    const std::vector<std::string>& formes = g.entrees[e].formes_reelles;
    return !t.empty() &&
           std::any_of(formes.begin(), formes.end(), [&](const std::string& f) { return rogner(f) == t; });
  });
  if (!exactes.empty()) {
    Appariement a = appariement_des_entrees(g, exactes, MethodeAppariement::Exacte);
    verifier_douteuse(a, g.douteuses_par_forme, t, exactes);
    return a;
  }
  // The untrimmed text can be used because spaces are never part of a word.
  std::string n = normaliser_forme(texte);
  const IndicesEntites normalisees = entites_ou(g, [&](std::size_t e) {
    return !n.empty() && un_record_ou(g, e, [&](const FormeIndexee& r) { return cle_normalisee_de(r, n); });
  });
  if (!normalisees.empty()) {
    Appariement a = appariement_des_entrees(g, normalisees, MethodeAppariement::Normalisee);
    verifier_douteuse(a, g.douteuses_par_forme_normalisee, n, normalisees);
    return a;
  }
  // The length counts code points of the normalised form. This gate and the two filters below
  // apply only to the looser stages.
  if (nombre_de_caracteres(n) < g.reglages.longueur_min_non_exacte) return std::nullopt;
  const FormeIndexee c = indexer_forme(std::move(n), g.reglages);
  if (g.reglages.filtre_mots_courants && que_des_mots_courants(g, c.mots)) return std::nullopt;
  if (g.reglages.garde_grammaticale && est_grammatical(g.mots_grammaticaux, c.mots)) return std::nullopt;
  const std::string signature = signature_phonetique(c);
  // Excluded entities can pass this test; they are dropped in the loop below.
  const IndicesEntites phonetiques = entites_ou(g, [&](std::size_t e) {
    return un_record_ou(g, e, [&](const FormeIndexee& r) {
      return r.cle_suffisante && signature_phonetique(r) == signature;
    });
  });
  if (!phonetiques.empty()) {
    std::vector<std::pair<std::size_t, double>> gardees;
    for (std::size_t e : phonetiques) {
      if (g.codes_exclus.contains(g.entrees[e].code)) continue;
      double s = 0.0;
      for (const FormeIndexee& r : g.formes_indexees[e]) {
        if (r.cle_suffisante) s = std::max(s, similarite_de_reference(c, r));
      }
      // A signature match alone is not enough. The best similarity over the entity's sufficient
      // records must also reach the short-distance threshold.
      if (s >= g.reglages.seuil_distance_courte) gardees.emplace_back(e, s);
    }
    // If no entity is kept, the search goes on to the approximate rules instead of failing.
    if (!gardees.empty()) return appariement_phonetique(g, gardees);
  }
  return approche(g, c);
}

// The word is compared as given, with no normalisation, with the words of person records only. A
// particle never matches, and any result is always marked ambiguous.
std::optional<Appariement> chercher_mot_seul(const Gazetteer& g, std::string_view mot) {
  if (!g.reglages.passe_mots_seuls || nombre_de_caracteres(mot) < g.reglages.longueur_min_mot_indexe)
    return std::nullopt;
  const IndicesEntites personnes = entites_ou(g, [&](std::size_t e) {
    return g.entrees[e].categorie == Categorie::Personne && un_record_ou(g, e, [&](const FormeIndexee& r) {
             return n_est_pas_particule(mot) && std::find(r.mots.begin(), r.mots.end(), mot) != r.mots.end();
           });
  });
  if (personnes.empty()) return std::nullopt;
  Appariement a = appariement_des_entrees(g, personnes, MethodeAppariement::Normalisee);
  a.ambigu = true;
  return a;
}

}  // namespace pseudonymisation::reference
