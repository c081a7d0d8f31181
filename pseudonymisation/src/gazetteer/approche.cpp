/*
 * Tries a candidate form against the indexed spellings chosen by graphies_a_examiner, using four
 * kinds of rule in turn: distance (short or medium), prefix, coverage and sub-form. The first rule
 * that holds for a spelling counts. Within each run of consecutive spellings of one entity, only
 * the best-scoring one is kept. Among all entities kept, the highest s(c, r) wins and the rest
 * supply candidate codes. Two lazy helpers, one for the similarity and one for the
 * one-word-shorter candidate keys, hold computations until a rule needs them. CandidatsReduits is
 * shared across all records, while SimilariteDifferee is rebuilt for each record.
 */
#include "gazetteer/approche.hpp"

#include <algorithm>
#include <cstdint>

#include "gazetteer/limites.hpp"
#include "gazetteer/particules.hpp"
#include "gazetteer/phonetique.hpp"
#include "gazetteer/raccourcis/selection_approche.hpp"
#include "gazetteer/similarite.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// Two words match when their phonetic keys are equal, or when the keys are one edit apart and the
// words are at least seuil similar by Jaro-Winkler.
bool mot_correspond(const std::string& mot, const std::string& cle_du_mot, const std::string& x,
                    const std::string& k, double seuil) {
  if (cle_du_mot == k) return true;
  return distance_levenshtein(cle_du_mot, k) <= 1 && jaro_winkler(mot, x) >= seuil;
}

// A candidate with one word left out, as its two keys (run-together, particle-free).
struct CandidatReduit {
  std::string cle_collee;
  std::string cle_sans_particules;
};

// A particle in the middle of the candidate is never left out alone. Built
// only once a distance rule holds, which few records reach.
class CandidatsReduits {
 public:
  explicit CandidatsReduits(const FormeIndexee& candidat) : c_(candidat) {}
  // The reduced candidates depend only on the candidate, so they are built once and reused for
  // every record that gets this far.
  const std::vector<CandidatReduit>& operator()() {
    if (!calcules_) {
      calculer();
      calcules_ = true;
    }
    return reduits_;
  }

 private:
  void calculer() {
    // A single-word candidate cannot drop a word, so there are no reduced forms and the distance
    // rule is never refused for that reason.
    if (c_.mots.size() < 2) return;
    for (std::size_t p = 0; p < c_.mots.size(); ++p) {
      if (!n_est_pas_particule(c_.mots, p)) continue;
      std::string reste;
      for (std::size_t k = 0; k < c_.mots.size(); ++k) {
        if (k == p) continue;
        if (!reste.empty()) reste += ' ';
        reste += c_.mots[k];
      }
      const FormesSansParticules formes = mots_sans_particules(reste);
      // Each reduced form is stored as the same two phonetic keys that distance_des_cles compares,
      // so the distances can be compared directly.
      reduits_.push_back({cle_phonetique(formes.forme_collee), cle_phonetique(formes.forme_sans_particules)});
    }
  }

  const FormeIndexee& c_;
  std::vector<CandidatReduit> reduits_;
  bool calcules_ = false;
};

// s(c, r), computed at the first rule that needs it: most records of a large
// table fail a cheaper condition first, and this is the costly part.
class SimilariteDifferee {
 public:
  SimilariteDifferee(const FormeIndexee& candidat, const FormeIndexee& record) : c_(candidat), r_(record) {}
  double operator()() {
    if (!calculee_) {
      valeur_ = similarite(c_, r_);
      calculee_ = true;
    }
    return valeur_;
  }

 private:
  const FormeIndexee& c_;
  const FormeIndexee& r_;
  double valeur_ = 0.0;
  bool calculee_ = false;
};

struct DistanceDesCles {
  // The key distance, meaning the smaller edit distance between the candidate's and the record's
  // phonetic keys.
  std::uint64_t d = 0;
  std::uint64_t longueur = 0;  // the longer key of the first pair that reached d
};

// Compares the run-together keys, then the particle-free keys, skipping any pair with an empty
// key. A later pair replaces the earlier one only with a strictly smaller distance, so on a tie
// the run-together key's length is kept. If both pairs are skipped there is no distance and no
// distance rule.
std::optional<DistanceDesCles> distance_des_cles(const FormeIndexee& c, const FormeIndexee& r) {
  std::optional<DistanceDesCles> meilleure;
  const auto paire = [&](const std::string& cle_c, std::uint64_t longueur_c, const std::string& cle_r,
                         std::uint64_t longueur_r) {
    if (cle_c.empty() || cle_r.empty()) return;
    const std::uint64_t d = distance_levenshtein(cle_c, cle_r);
    if (!meilleure || d < meilleure->d) meilleure = DistanceDesCles{d, std::max(longueur_c, longueur_r)};
  };
  paire(c.cle_collee, c.longueur_cle_collee, r.cle_collee, r.longueur_cle_collee);
  paire(c.cle_sans_particules, c.longueur_cle_sans_particules, r.cle_sans_particules,
        r.longueur_cle_sans_particules);
  return meilleure;
}

bool reduit_au_moins_aussi_proche(const std::vector<CandidatReduit>& reduits, const FormeIndexee& r,
                                  std::uint64_t d_min) {
  // If any reduced candidate comes within the full candidate's distance under either key, the word
  // left out was not needed for the match.
  for (const CandidatReduit& reduit : reduits) {
    std::optional<std::uint64_t> d;
    if (!reduit.cle_collee.empty() && !r.cle_collee.empty())
      d = distance_levenshtein(reduit.cle_collee, r.cle_collee);
    if (!reduit.cle_sans_particules.empty() && !r.cle_sans_particules.empty()) {
      const std::uint64_t autre = distance_levenshtein(reduit.cle_sans_particules, r.cle_sans_particules);
      d = d ? std::min(*d, autre) : autre;
    }
    if (d && *d <= d_min) return true;
  }
  return false;
}

std::optional<Approche> regle_de_distance(const ReglagesAppariement& reglages, const FormeIndexee& r,
                                          SimilariteDifferee& s,
                                          const std::optional<DistanceDesCles>& distance,
                                          CandidatsReduits& reduits) {
  if (!distance) return std::nullopt;
  // The && order computes s() only when the distance already fits the short limit, because the
  // similarity is the costly step.
  const bool courte = reglages.distance_courte && distance->d <= limite_courte(distance->longueur) &&
                      s() >= reglages.seuil_distance_courte;
  bool moyenne = false;
  if (reglages.distance_moyenne) {
    // When limite_moyenne gives no limit for this key length, the medium rule does not apply.
    if (const auto limite = limite_moyenne(reglages.limites_distance, distance->longueur)) {
      moyenne =
          distance->d <= std::min(reglages.distance_max, *limite) && s() >= reglages.seuil_distance_moyenne;
    }
  }
  if (!courte && !moyenne) return std::nullopt;
  // Leaving a word out must not do as well: «Jean Dupont Martin» is not a
  // spelling of «Jean Dupont».
  if (reduit_au_moins_aussi_proche(reduits(), r, distance->d)) return std::nullopt;
  // When both rules hold, the short one is reported.
  return courte ? Approche::DistanceCourte : Approche::DistanceMoyenne;
}

bool regle_prefixe(const ReglagesAppariement& reglages, const FormeIndexee& c, const FormeIndexee& r,
                   SimilariteDifferee& s) {
  if (!reglages.prefixe) return false;
  if (nombre_de_caracteres(c.forme_collee) < reglages.longueur_min_prefixe) return false;
  // Compares byte lengths, so the candidate must be strictly shorter than the record. A full match
  // is left to the other ways.
  if (c.forme_collee.size() >= r.forme_collee.size()) return false;
  if (std::find(r.prefixes.begin(), r.prefixes.end(), c.forme_collee) == r.prefixes.end()) return false;
  return s() >= reglages.seuil_prefixe;
}

bool regle_couverture(const ReglagesAppariement& reglages, const FormeIndexee& c, const FormeIndexee& r,
                      SimilariteDifferee& s) {
  // A one-word candidate is handled by the sub-form rule instead.
  if (!reglages.couverture || c.mots.size() < 2) return false;
  // P: the record's non-particle words with their keys.
  const auto dans_p = [&](std::size_t k) { return n_est_pas_particule(r.mots[k]); };
  const double seuil = reglages.seuil_couverture;
  const auto correspond = [&](std::size_t i, std::size_t k) {
    return mot_correspond(c.mots[i], c.cles_des_mots[i], r.mots[k], r.cles_des_mots[k], seuil);
  };
  bool p_vide = true;
  // First direction: every non-particle word of the record must be matched by some word of the
  // candidate.
  for (std::size_t k = 0; k < r.mots.size(); ++k) {
    if (!dans_p(k)) continue;
    p_vide = false;
    bool couverte = false;
    for (std::size_t i = 0; i < c.mots.size() && !couverte; ++i) couverte = correspond(i, k);
    if (!couverte) return false;
  }
  // A record made only of particles gives no coverage.
  if (p_vide) return false;
  // Second direction: every non-particle word of the candidate must match a non-particle word of
  // the record.
  for (std::size_t i = 0; i < c.mots.size(); ++i) {
    if (!n_est_pas_particule(c.mots, i)) continue;
    bool couvert = false;
    for (std::size_t k = 0; k < r.mots.size() && !couvert; ++k) couvert = dans_p(k) && correspond(i, k);
    if (!couvert) return false;
  }
  // After both directions pass, the whole forms must still reach the short-distance threshold.
  return s() >= reglages.seuil_distance_courte;
}

bool regle_sous_forme(const ReglagesAppariement& reglages, const FormeIndexee& c, const FormeIndexee& r) {
  // Applies to a single non-particle word of at least three characters, found inside a record that
  // has at least two full words. For example, «Dupont» can match «Jean Dupont».
  if (!reglages.sous_forme || c.mots.size() != 1) return false;
  const std::string& w = c.mots.front();
  if (nombre_de_caracteres(w) < 3 || !n_est_pas_particule(w)) return false;
  const auto pleins = std::count_if(r.mots.begin(), r.mots.end(),
                                    [](const std::string& mot) { return n_est_pas_particule(mot); });
  if (pleins < 2) return false;
  for (std::size_t k = 0; k < r.mots.size(); ++k) {
    if (!n_est_pas_particule(r.mots[k])) continue;
    // The candidate's run-together key stands for its only word, so it is compared with the key of
    // each record word.
    if (r.cles_des_mots[k] == c.cle_collee && jaro_winkler(w, r.mots[k]) >= reglages.seuil_couverture)
      return true;
  }
  return false;
}

struct Correspondance {
  std::size_t entite = 0;
  double s = 0.0;
  Approche regle = Approche::DistanceCourte;
};

}  // namespace

double similarite(const FormeIndexee& candidat, const FormeIndexee& record) {
  return std::max(jaro_winkler(candidat.forme, record.forme),
                  jaro_winkler(candidat.mots_tries, record.mots_tries));
}

double similarite_forme(const Gazetteer& gazetteer, std::size_t entite, const FormeIndexee& candidat) {
  double meilleure = 0.0;
  for (const FormeIndexee& r : gazetteer.formes_indexees[entite]) {
    // Records without a sufficient key do not take part in loose matching and are ignored here, as
    // they are in the index.
    if (r.cle_suffisante) meilleure = std::max(meilleure, similarite(candidat, r));
  }
  return meilleure;
}

bool similarite_mot(const std::vector<std::pair<std::string, std::string>>& paires, double seuil,
                    const std::string& mot) {
  // The key of mot is computed once for all pairs.
  const std::string cle = cle_phonetique(mot);
  return std::any_of(paires.begin(), paires.end(), [&](const auto& paire) {
    return mot_correspond(mot, cle, paire.first, paire.second, seuil);
  });
}

std::optional<Appariement> appariement_approche(const Gazetteer& gazetteer, const FormeIndexee& candidat) {
  const ReglagesAppariement& reglages = gazetteer.reglages;
  const IndexApproche& index = gazetteer.index_approche;
  CandidatsReduits reduits(candidat);
  std::vector<Correspondance> correspondances;

  // Excluded entities and records without `cle_suffisante` are not in the
  // index; the spellings left out by the selection give no rule.
  std::optional<Correspondance> meilleure;
  // Spellings of one entity arrive one after another. When the entity changes, the best match of
  // the previous entity is stored and the search starts again.
  for (const auto [numero, possibles] :
       graphies_a_examiner(index, reglages, gazetteer.formes_indexees, candidat)) {
    const GraphieApprochee& graphie = index.graphies[numero];
    if (meilleure && meilleure->entite != graphie.entite) {
      correspondances.push_back(*meilleure);
      meilleure.reset();
    }
    const FormeIndexee& r = gazetteer.formes_indexees[graphie.entite][graphie.record];
    SimilariteDifferee s(candidat, r);
    // A rule the selection ruled out would not hold: it is not tried.
    const auto possible = [possibles = possibles](std::uint8_t regle) { return (possibles & regle) != 0; };
    std::optional<Approche> regle;
    // Rules are tried in a fixed order: distance, prefix, coverage, sub-form. The first one that
    // holds names the rule for this spelling.
    if (possible(regles_possibles::distances))
      regle = regle_de_distance(reglages, r, s, distance_des_cles(candidat, r), reduits);
    if (!regle && possible(regles_possibles::prefixe) && regle_prefixe(reglages, candidat, r, s))
      regle = Approche::Prefixe;
    if (!regle && possible(regles_possibles::couverture) && regle_couverture(reglages, candidat, r, s))
      regle = Approche::Couverture;
    if (!regle && possible(regles_possibles::sous_forme) && regle_sous_forme(reglages, candidat, r))
      regle = Approche::SousForme;
    // The comparison is strict, so on equal similarity the earlier spelling of the entity is kept.
    // Calling s() here computes the similarity if no rule has done so yet.
    if (regle && (!meilleure || s() > meilleure->s)) meilleure = Correspondance{graphie.entite, s(), *regle};
  }
  if (meilleure) correspondances.push_back(*meilleure);
  if (correspondances.empty()) return std::nullopt;

  Correspondance choisie = correspondances.front();
  IndicesEntites entites;
  for (const Correspondance& c : correspondances) {
    entites.push_back(c.entite);
    if (c.s > choisie.s) choisie = c;  // increasing indices: the earliest wins a tie
  }
  Appariement a;
  a.code = gazetteer.entrees[choisie.entite].code;
  a.score = choisie.s;
  a.regle = choisie.regle;
  a.methode = MethodeAppariement::Approchee;
  a.codes_candidats = codes_candidats(gazetteer, entites);
  // Prefix and sub-form matches cover only part of a name, so they are ambiguous even when only
  // one code was found.
  a.ambigu = !a.codes_candidats.empty() || choisie.regle == Approche::Prefixe ||
             choisie.regle == Approche::SousForme;
  return a;
}

}  // namespace pseudonymisation
