/*
 * Tests words against the fixed particle list and builds two space-free versions of a normalised
 * form. Example: «jean de la fontaine» gives «jeandelafontaine» and «jeanfontaine». Every word is
 * tested here, so «de gaulle» gives «gaulle».
 */
#include "gazetteer/particules.hpp"

#include <algorithm>

namespace pseudonymisation {

bool n_est_pas_particule(std::string_view mot) {
  return std::find(PARTICULES.begin(), PARTICULES.end(), mot) == PARTICULES.end();
}

bool n_est_pas_particule(const std::vector<std::string>& mots, std::size_t position) {
  // A one-word vector returns true at position 0.
  if (position == 0 || position + 1 == mots.size()) return true;
  return n_est_pas_particule(mots[position]);
}

FormesSansParticules mots_sans_particules(std::string_view forme) {
  FormesSansParticules resultat;
  resultat.forme_collee.reserve(forme.size());
  resultat.forme_sans_particules.reserve(forme.size());
  std::size_t debut = 0;
  while (true) {
    const std::size_t espace = forme.find(' ', debut);
    const std::string_view mot =
        forme.substr(debut, espace == std::string_view::npos ? forme.npos : espace - debut);
    resultat.forme_collee += mot;
    if (n_est_pas_particule(mot)) resultat.forme_sans_particules += mot;
    if (espace == std::string_view::npos) break;
    debut = espace + 1;
  }
  return resultat;
}

}  // namespace pseudonymisation
