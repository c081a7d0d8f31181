#include "gazetteer/raccourcis/selection_approche.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "gazetteer/limites.hpp"
#include "gazetteer/particules.hpp"
#include "gazetteer/raccourcis/bornes.hpp"
#include "gazetteer/raccourcis/par_bits.hpp"
#include "gazetteer/similarite.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

std::size_t prefixe_commun(const std::string& a, const std::string& b) {
  std::size_t n = 0;
  while (n < 4 && n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

// Whether s(c, r) may reach `seuil`: both terms of s compare strings with the
// histograms of c.forme and r.forme, and differ only by their prefixes.
class FiltreSimilarite {
 public:
  FiltreSimilarite(const IndexApproche& index, const std::vector<std::vector<FormeIndexee>>& formes,
                   const FormeIndexee& candidat)
      : index_(index), formes_(formes), candidat_(candidat), caracteres_(histogramme(candidat.forme)) {}

  bool peut_atteindre(std::uint32_t numero, double seuil) const {
    const GraphieApprochee& g = index_.graphies[numero];
    if (borne_jaro_winkler(caracteres_, g.caracteres, 4) < seuil) return false;
    if (borne_jaro_winkler(caracteres_, g.caracteres, 0) >= seuil) return true;
    const FormeIndexee& r = formes_[g.entite][g.record];
    const std::size_t p = std::max(prefixe_commun(candidat_.forme, r.forme),
                                   prefixe_commun(candidat_.mots_tries, r.mots_tries));
    return borne_jaro_winkler(caracteres_, g.caracteres, p) >= seuil;
  }

 private:
  const IndexApproche& index_;
  const std::vector<std::vector<FormeIndexee>>& formes_;
  const FormeIndexee& candidat_;
  Histogramme caracteres_;
};

// The distance rules: the key distance d of the pair that gives L must be at
// most the limit of L. Before the distance itself, the classes of the keys
// bound it from below at the cost of a few instructions per spelling.
// `retenir(numero)` answers whether the sweep may stop.
template <class Retenir>
bool balayer_distances(const std::vector<CelluleDeLongueur>& par_longueur,
                       std::span<const LongueurAtteignable> fenetre, CleComparee& cle, Retenir&& retenir) {
  const Histogramme& h = cle.histogramme();
  const std::uint64_t longueur_candidat = cle.longueur();
  for (const auto& [longueur, limite] : fenetre) {
    const std::uint64_t limite_de_la_cellule = limite;
    const auto proche = [&](std::uint32_t numero, std::string_view cle_du_record) {
      return cle.distance(cle_du_record) <= limite_de_la_cellule && retenir(numero);
    };
    const CelluleDeLongueur& cellule = par_longueur[longueur];
    // A candidate key too long to count is bounded by the lengths alone.
    if (!h.borne) {
      for (std::size_t i = 0; i < cellule.taille(); ++i) {
        if (proche(cellule.numeros()[i], cellule.cle(i))) return true;
      }
      continue;
    }
    // At most `limite` edits leave at least max(L) - limite characters in common.
    const std::uint64_t plus_longue = std::max(longueur, longueur_candidat);
    const std::uint64_t au_moins = plus_longue > limite ? plus_longue - limite : 0;
    if (cellule.pour_chaque_assez_commune(h, cle.classes_tenues(), au_moins, proche)) return true;
  }
  return false;
}

std::uint64_t plus_grande_limite(std::span<const LongueurAtteignable> fenetre, std::uint64_t depart) {
  for (const LongueurAtteignable& l : fenetre) depart = std::max(depart, l.limite);
  return depart;
}

// The three sweeps of the distance rules: the run-together keys, then the
// particle-free keys. Where both keys of the record are equal and so are the
// candidate's, the particle-free pair is the run-together pair, swept already.
// A pair whose key is empty is left out; so is a pair whose key no piece test
// lets near a key of the table.
template <class Retenir>
bool balayer_les_paires(const IndexApproche& index, std::string_view cle_collee,
                        std::string_view cle_sans_particules, Retenir&& retenir) {
  // Keys are ASCII: their lengths in bytes are their lengths in characters.
  std::vector<LongueurAtteignable> tampon_collee;
  const auto fenetre_collee = index.fenetres_cle_collee.pour(cle_collee.size(), tampon_collee);
  if (!fenetre_collee.empty() &&
      index.morceaux_cles_collees.peut_etre_proche(cle_collee, plus_grande_limite(fenetre_collee, 0))) {
    CleComparee collee(cle_collee);
    if (balayer_distances(index.par_longueur_cle_collee, fenetre_collee, collee, retenir)) return true;
  }
  std::vector<LongueurAtteignable> tampon_sans;
  std::vector<LongueurAtteignable> tampon_commune;
  const auto fenetre_sans = index.fenetres_cle_sans_particules.pour(cle_sans_particules.size(), tampon_sans);
  // Where the candidate's keys are equal, the records whose keys are equal were compared above.
  const auto fenetre_commune =
      cle_sans_particules != cle_collee
          ? index.fenetres_cle_commune.pour(cle_sans_particules.size(), tampon_commune)
          : std::span<const LongueurAtteignable>();
  // A particle-free key equal to the run-together one is among the run-together keys' pieces.
  const bool sans_possible =
      !fenetre_sans.empty() && index.morceaux_cles_sans_particules.peut_etre_proche(
                                   cle_sans_particules, plus_grande_limite(fenetre_sans, 0));
  const bool commune_possible =
      !fenetre_commune.empty() && index.morceaux_cles_collees.peut_etre_proche(
                                      cle_sans_particules, plus_grande_limite(fenetre_commune, 0));
  if (!sans_possible && !commune_possible) return false;
  CleComparee sans_particules(cle_sans_particules);
  return (sans_possible && balayer_distances(index.par_longueur_cle_sans_particules, fenetre_sans,
                                             sans_particules, retenir)) ||
         (commune_possible &&
          balayer_distances(index.par_longueur_cle_commune, fenetre_commune, sans_particules, retenir));
}

void ajouter(std::span<const std::uint32_t> liste, NumerosGraphies& retenues) {
  retenues.insert(retenues.end(), liste.begin(), liste.end());
}

void ajouter_sous(const ListesParTexte<std::uint32_t>& index, const std::string& cle, std::uint8_t regles,
                  std::vector<GraphieAExaminer>& retenues) {
  for (std::uint32_t numero : index.trouver(cle)) retenues.push_back({numero, regles});
}

// The spellings holding a non-particle word whose key is at most one edit
// from `cle`: the word match cannot hold further apart.
NumerosGraphies par_mot_voisin(const IndexApproche& index, const std::string& cle) {
  NumerosGraphies numeros;
  for (std::uint32_t k : cles_voisines(index.voisinage_cles_des_mots, index.cles_des_mots, cle))
    ajouter(index.par_cle_de_mot.liste(k), numeros);
  std::sort(numeros.begin(), numeros.end());
  numeros.erase(std::unique(numeros.begin(), numeros.end()), numeros.end());
  return numeros;
}

// Coverage: the first and the last word of the candidate must each match some
// non-particle word of the record, and s must reach the coverage threshold.
void par_couverture(const IndexApproche& index, const ReglagesAppariement& reglages,
                    const FormeIndexee& candidat, const FiltreSimilarite& filtre,
                    std::vector<GraphieAExaminer>& retenues) {
  const NumerosGraphies premier = par_mot_voisin(index, candidat.cles_des_mots.front());
  const NumerosGraphies dernier = par_mot_voisin(index, candidat.cles_des_mots.back());
  NumerosGraphies les_deux;
  std::set_intersection(premier.begin(), premier.end(), dernier.begin(), dernier.end(),
                        std::back_inserter(les_deux));
  for (std::uint32_t numero : les_deux) {
    if (filtre.peut_atteindre(numero, reglages.seuil_distance_courte))
      retenues.push_back({numero, regles_possibles::couverture});
  }
}

std::optional<double> seuil_des_distances(const ReglagesAppariement& reglages) {
  std::optional<double> seuil;
  if (reglages.distance_courte) seuil = reglages.seuil_distance_courte;
  if (reglages.distance_moyenne)
    seuil = seuil ? std::min(*seuil, reglages.seuil_distance_moyenne) : reglages.seuil_distance_moyenne;
  return seuil;
}

}  // namespace

bool distance_possible(const IndexApproche& index, std::string_view cle_collee,
                       std::string_view cle_sans_particules) {
  return balayer_les_paires(index, cle_collee, cle_sans_particules, [](std::uint32_t) { return true; });
}

std::vector<GraphieAExaminer> graphies_a_examiner(
    const IndexApproche& index, const ReglagesAppariement& reglages,
    const std::vector<std::vector<FormeIndexee>>& formes_indexees, const FormeIndexee& candidat) {
  std::vector<GraphieAExaminer> retenues;
  const FiltreSimilarite filtre(index, formes_indexees, candidat);

  // s must also reach the lower of the two rules' thresholds.
  if (const auto seuil = seuil_des_distances(reglages)) {
    balayer_les_paires(index, candidat.cle_collee, candidat.cle_sans_particules, [&](std::uint32_t numero) {
      if (filtre.peut_atteindre(numero, *seuil)) retenues.push_back({numero, regles_possibles::distances});
      return false;
    });
  }
  // Prefix: the run-together candidate is one of the record's shorter prefixes.
  if (reglages.prefixe && nombre_de_caracteres(candidat.forme_collee) >= reglages.longueur_min_prefixe) {
    ajouter_sous(index.par_prefixe, candidat.forme_collee, regles_possibles::prefixe, retenues);
  }
  if (reglages.couverture && candidat.mots.size() >= 2)
    par_couverture(index, reglages, candidat, filtre, retenues);
  // Sub-form: the candidate's one word has the key of a word of a record of
  // at least two non-particle words.
  if (reglages.sous_forme && candidat.mots.size() == 1 && n_est_pas_particule(candidat.mots.front()) &&
      nombre_de_caracteres(candidat.mots.front()) >= 3) {
    ajouter_sous(index.par_cle_de_mot_d_un_nom, candidat.cle_collee, regles_possibles::sous_forme, retenues);
  }

  // One entry per spelling, with every rule it was kept for.
  std::sort(retenues.begin(), retenues.end(),
            [](const GraphieAExaminer& a, const GraphieAExaminer& b) { return a.numero < b.numero; });
  std::vector<GraphieAExaminer> uniques;
  for (const GraphieAExaminer& g : retenues) {
    if (!uniques.empty() && uniques.back().numero == g.numero) {
      uniques.back().regles |= g.regles;
    } else {
      uniques.push_back(g);
    }
  }
  return uniques;
}

CleComparee::CleComparee(std::string_view cle)
    : cle_(cle),
      histogramme_(pseudonymisation::histogramme(cle)),
      tenues_(histogramme_),
      par_bits_(cle.size() <= 64 && est_ascii(cle)) {}

std::uint64_t CleComparee::distance(std::string_view autre) {
  if (!par_bits_ || cle_.empty() || !est_ascii(autre)) return distance_levenshtein(cle_, autre);
  if (!positions_pretes_) {
    positions_.fill(0);
    poser_motif(positions_, cle_);
    positions_pretes_ = true;
  }
  return distance_par_bits(positions_, cle_.size(), autre);
}

}  // namespace pseudonymisation
