#include "gazetteer/raccourcis/index_approche.hpp"

#include <algorithm>
#include <map>

#include "gazetteer/particules.hpp"

namespace pseudonymisation {

namespace {

void deposer(std::vector<CelluleDeLongueur>& par_longueur, const std::string& cle, std::uint32_t numero) {
  const Histogramme h = histogramme(cle);
  if (h.caracteres == 0) return;  // a pair with an empty key is left out of the distance rules
  if (par_longueur.size() <= h.caracteres) par_longueur.resize(h.caracteres + 1);
  par_longueur[h.caracteres].ajouter(numero, cle, h);
}

// Numbers are filed in increasing order; a spelling may file the same key twice.
void deposer(NumerosGraphies& liste, std::uint32_t numero) {
  if (liste.empty() || liste.back() != numero) liste.push_back(numero);
}

std::size_t mots_pleins(const FormeIndexee& r) {
  return static_cast<std::size_t>(std::count_if(
      r.mots.begin(), r.mots.end(), [](const std::string& mot) { return n_est_pas_particule(mot); }));
}

}  // namespace

IndexApproche construire_index_approche(const std::vector<std::vector<FormeIndexee>>& formes_indexees,
                                        const std::vector<bool>& entites_exclues,
                                        const ReglagesAppariement& reglages) {
  IndexApproche index;
  std::map<std::string, NumerosGraphies> par_cle_de_mot;
  // The keys of the records, which outlive the index.
  std::vector<std::string_view> cles_collees;
  std::vector<std::string_view> cles_sans_particules;
  for (std::size_t e = 0; e < formes_indexees.size(); ++e) {
    if (entites_exclues[e]) continue;
    for (std::size_t k = 0; k < formes_indexees[e].size(); ++k) {
      const FormeIndexee& r = formes_indexees[e][k];
      if (!r.cle_suffisante) continue;
      const auto numero = static_cast<std::uint32_t>(index.graphies.size());
      GraphieApprochee graphie;
      graphie.entite = static_cast<std::uint32_t>(e);
      graphie.record = static_cast<std::uint32_t>(k);
      graphie.caracteres = histogramme(r.forme);
      index.graphies.push_back(graphie);

      deposer(index.par_longueur_cle_collee, r.cle_collee, numero);
      cles_collees.push_back(r.cle_collee);
      if (r.cle_sans_particules == r.cle_collee) {
        deposer(index.par_longueur_cle_commune, r.cle_collee, numero);
      } else {
        cles_sans_particules.push_back(r.cle_sans_particules);
        deposer(index.par_longueur_cle_sans_particules, r.cle_sans_particules, numero);
      }
      for (const std::string& prefixe : r.prefixes) {
        if (prefixe.size() < r.forme_collee.size()) deposer(index.par_prefixe[prefixe], numero);
      }
      const bool d_un_nom = mots_pleins(r) >= 2;
      for (std::size_t m = 0; m < r.mots.size(); ++m) {
        if (!n_est_pas_particule(r.mots[m])) continue;
        deposer(par_cle_de_mot[r.cles_des_mots[m]], numero);
        if (d_un_nom) deposer(index.par_cle_de_mot_d_un_nom[r.cles_des_mots[m]], numero);
      }
    }
  }
  for (auto& [cle, numeros] : par_cle_de_mot) {
    index.cles_des_mots.push_back(cle);
    index.par_cle_de_mot.push_back(std::move(numeros));
  }
  index.voisinage_cles_des_mots = construire_voisinage(index.cles_des_mots);
  index.filtre_par_prefixe.preparer(index.par_prefixe.size());
  for (const auto& entree : index.par_prefixe)
    index.filtre_par_prefixe.ajouter(TableDeBits::empreinte(entree.first));
  index.morceaux_cles_collees.remplir(cles_collees);
  index.morceaux_cles_sans_particules.remplir(cles_sans_particules);
  index.fenetres_cle_collee = FenetresDeLongueurs(index.par_longueur_cle_collee, reglages);
  index.fenetres_cle_sans_particules = FenetresDeLongueurs(index.par_longueur_cle_sans_particules, reglages);
  index.fenetres_cle_commune = FenetresDeLongueurs(index.par_longueur_cle_commune, reglages);
  return index;
}

}  // namespace pseudonymisation
