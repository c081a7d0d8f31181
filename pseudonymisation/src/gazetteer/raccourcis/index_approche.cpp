/*
 * Builds the approximate-matching index from the indexed records in one pass. Each kept spelling
 * gets the next number and is filed into length cells by its keys and into lists by prefix and
 * word key. Once filing is done, the lists are laid out. Then the structures drawn from the
 * finished content are built: the word-key neighbourhood, the prefix filter, the key pieces and
 * the length windows.
 */
#include "gazetteer/raccourcis/index_approche.hpp"

#include <algorithm>

#include "gazetteer/particules.hpp"

namespace pseudonymisation {

namespace {

void deposer(std::vector<CelluleDeLongueur>& par_longueur, const std::string& cle, std::uint32_t numero) {
  const Histogramme h = histogramme(cle);
  if (h.caracteres == 0) return;  // a pair with an empty key is left out of the distance rules
  // Cells are indexed by the key's character count, so cell 0 stays empty and the vector grows to
  // fit the longest key filed.
  if (par_longueur.size() <= h.caracteres) par_longueur.resize(h.caracteres + 1);
  par_longueur[h.caracteres].ajouter(numero, cle, h);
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
  // The keys of the records, which outlive the index.
  std::vector<std::string_view> cles_collees;
  std::vector<std::string_view> cles_sans_particules;
  std::size_t records = 0;
  for (const std::vector<FormeIndexee>& formes : formes_indexees) records += formes.size();
  index.graphies.reserve(records);
  cles_collees.reserve(records);
  // About one word key of its own per name.
  index.par_cle_de_mot.reserver(records);
  index.par_cle_de_mot_d_un_nom.reserver(records);
  for (std::size_t e = 0; e < formes_indexees.size(); ++e) {
    // `entites_exclues` needs an entry for every entity. Excluded entities and records without a
    // sufficient key get no number, so the numbers stay dense.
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
      // A spelling whose two keys are equal goes only to the common cells. Each spelling is
      // therefore filed in at most one of the particle-free and common families.
      if (r.cle_sans_particules == r.cle_collee) {
        deposer(index.par_longueur_cle_commune, r.cle_collee, numero);
      } else {
        cles_sans_particules.push_back(r.cle_sans_particules);
        deposer(index.par_longueur_cle_sans_particules, r.cle_sans_particules, numero);
      }
      // Numbers come in increasing order; a spelling filing the same key
      // twice is filed once.
      for (const std::string& prefixe : r.prefixes) {
        // The comparison is in bytes, so a prefix as long as the whole run-together form is left
        // out.
        if (prefixe.size() < r.forme_collee.size()) index.par_prefixe.ajouter(prefixe, numero);
      }
      const bool d_un_nom = mots_pleins(r) >= 2;
      for (std::size_t m = 0; m < r.mots.size(); ++m) {
        if (!n_est_pas_particule(r.mots[m])) continue;
        index.par_cle_de_mot.ajouter(r.cles_des_mots[m], numero);
        if (d_un_nom) index.par_cle_de_mot_d_un_nom.ajouter(r.cles_des_mots[m], numero);
      }
    }
  }
  // This must come before any list is read, because until then the values are held only in filing
  // order.
  for (ListesParTexte<std::uint32_t>* listes :
       {&index.par_prefixe, &index.par_cle_de_mot, &index.par_cle_de_mot_d_un_nom})
    listes->terminer();
  // The keys are copied in key-number order, so `cles_des_mots[k]` is the key of list k of
  // `par_cle_de_mot`.
  index.cles_des_mots.reserve(index.par_cle_de_mot.size());
  for (std::size_t k = 0; k < index.par_cle_de_mot.size(); ++k)
    index.cles_des_mots.emplace_back(index.par_cle_de_mot.cle(k));
  index.voisinage_cles_des_mots = construire_voisinage(index.cles_des_mots);
  index.filtre_par_prefixe.preparer(index.par_prefixe.size());
  for (std::size_t k = 0; k < index.par_prefixe.size(); ++k)
    index.filtre_par_prefixe.ajouter(index.par_prefixe.empreinte_de(k));
  index.morceaux_cles_collees.remplir(cles_collees);
  index.morceaux_cles_sans_particules.remplir(cles_sans_particules);
  // The windows come last because they read which cells are non-empty, so every spelling must be
  // filed first.
  index.fenetres_cle_collee = FenetresDeLongueurs(index.par_longueur_cle_collee, reglages);
  index.fenetres_cle_sans_particules = FenetresDeLongueurs(index.par_longueur_cle_sans_particules, reglages);
  index.fenetres_cle_commune = FenetresDeLongueurs(index.par_longueur_cle_commune, reglages);
  return index;
}

}  // namespace pseudonymisation
