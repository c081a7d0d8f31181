// What the approximate matching needs to set most spellings aside without
// examining them: every spelling that takes part in it, numbered in entity
// and record order, filed by the keys and lengths that each rule requires.
// Built once with the gazetteer, then only read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gazetteer/forme_indexee.hpp"
#include "gazetteer/raccourcis/bornes.hpp"
#include "gazetteer/raccourcis/cellule_de_longueur.hpp"
#include "gazetteer/raccourcis/fenetres.hpp"
#include "gazetteer/raccourcis/listes_par_texte.hpp"
#include "gazetteer/raccourcis/morceaux_de_cles.hpp"
#include "gazetteer/raccourcis/table_de_bits.hpp"
#include "gazetteer/raccourcis/voisinage.hpp"

namespace pseudonymisation {

// One spelling (graphie) taking part in the approximate matching.
struct GraphieApprochee {
  std::uint32_t entite = 0;
  std::uint32_t record = 0;  // index in the entity's records
  Histogramme caracteres;    // of `forme`, which `mots_tries` shares
};

using NumerosGraphies = std::vector<std::uint32_t>;  // indices into `graphies`, increasing

struct IndexApproche {
  // In increasing (entity, record) order; the rules examine them in this order.
  std::vector<GraphieApprochee> graphies;
  // Numbers of spellings by the length in characters of their phonetic keys;
  // a spelling whose key is empty is left out of the cells of that key. Most
  // names have no particle and both keys equal: the particle-free key is filed
  // apart only when it differs, and the spellings whose keys are equal once more.
  std::vector<CelluleDeLongueur> par_longueur_cle_collee;
  std::vector<CelluleDeLongueur> par_longueur_cle_sans_particules;  // those that differ
  std::vector<CelluleDeLongueur> par_longueur_cle_commune;          // those that are equal
  // Which of these cells a candidate key of each length can reach.
  FenetresDeLongueurs fenetres_cle_collee;
  FenetresDeLongueurs fenetres_cle_sans_particules;
  FenetresDeLongueurs fenetres_cle_commune;
  // The pieces of the same keys: run-together keys, and the particle-free keys
  // that differ from them (those that are equal are among the first).
  MorceauxDeCles morceaux_cles_collees;
  MorceauxDeCles morceaux_cles_sans_particules;
  // Every first-words prefix shorter than the whole run-together form.
  ListesParTexte<std::uint32_t> par_prefixe;
  TableDeBits filtre_par_prefixe;  // its keys' hashes
  // The phonetic keys of the non-particle words, and the spellings that hold
  // them, key k of `par_cle_de_mot` being `cles_des_mots[k]`.
  std::vector<std::string> cles_des_mots;
  ListesParTexte<std::uint32_t> par_cle_de_mot;
  VoisinageCles voisinage_cles_des_mots;
  // The same keys, only for spellings with at least two non-particle words.
  ListesParTexte<std::uint32_t> par_cle_de_mot_d_un_nom;
};

IndexApproche construire_index_approche(const std::vector<std::vector<FormeIndexee>>& formes_indexees,
                                        const std::vector<bool>& entites_exclues,
                                        const ReglagesAppariement& reglages);

}  // namespace pseudonymisation
