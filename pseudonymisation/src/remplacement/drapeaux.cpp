#include "remplacement/drapeaux.hpp"

#include <unordered_map>

#include "gazetteer/filtre_mots.hpp"
#include "gazetteer/forme.hpp"

namespace pseudonymisation {

std::vector<bool> drapeaux_approches_des_mots(std::string_view texte, const std::vector<MotDuTexte>& mots,
                                              const Gazetteer& gazetteer) {
  // A long text repeats its words: each distinct spelling is tested once.
  std::unordered_map<std::string_view, bool> deja_vus;
  std::vector<bool> drapeaux;
  drapeaux.reserve(mots.size());
  for (const MotDuTexte& mot : mots) {
    const std::string_view surface = texte.substr(mot.debut_octet, mot.fin_octet - mot.debut_octet);
    auto [place, nouveau] = deja_vus.try_emplace(surface, false);
    if (nouveau) place->second = mot_proche_de_l_index(gazetteer, normaliser_forme(surface));
    drapeaux.push_back(place->second);
  }
  return drapeaux;
}

}  // namespace pseudonymisation
