// Settings of the matching: one plain value copied into each gazetteer. Every
// caller uses the defaults below; the fields exist so that each rule can be
// measured or switched off on its own.
#pragma once

#include <array>
#include <cstdint>
#include <variant>

namespace pseudonymisation {

// How the medium-distance limit follows from the length L of a phonetic key.
struct MoitieDeLaLongueur {};  // L - floor(L / 2)
struct ParTranche {            // one limit per band: up to 3, 4-5, 6-9, 10 and more
  std::array<std::uint64_t, 4> limites{};
};
struct Aucune {};  // the medium-distance rule never holds
using LimitesDistance = std::variant<MoitieDeLaLongueur, ParTranche, Aucune>;

struct ReglagesAppariement {
  LimitesDistance limites_distance = MoitieDeLaLongueur{};
  // Also the least similarity of a phonetic match and of a coverage match.
  double seuil_distance_courte = 0.7;
  double seuil_distance_moyenne = 0.78;
  std::uint64_t distance_max = 4;
  double seuil_prefixe = 0.8;
  // Characters; also where the scan's word filter starts accepting prefixes.
  std::uint64_t longueur_min_prefixe = 5;
  double seuil_couverture = 0.8;
  std::uint64_t mots_fenetre = 2;
  std::uint64_t longueur_min_non_exacte = 3;
  std::uint64_t longueur_min_cle = 0;
  std::uint64_t longueur_min_mot_indexe = 4;
  bool passe_traits_d_union = true;
  bool passe_mots_seuls = true;
  bool filtre_mots_courants = false;
  bool garde_grammaticale = true;
  bool distance_courte = true;
  bool distance_moyenne = true;
  bool prefixe = true;
  bool couverture = true;
  bool sous_forme = true;
};

}  // namespace pseudonymisation
