#include "gazetteer/raccourcis/morceaux_de_cles.hpp"

#include <algorithm>

#include "gazetteer/raccourcis/hachage.hpp"

namespace pseudonymisation {

namespace {

// The piece's hash mixed with its stretch of places. The pieces that start at
// one place are hashed in one walk, each from the hash of the piece one byte
// shorter.
std::uint64_t empreinte(std::uint64_t hachage_du_morceau, std::size_t place) {
  return melanger(hachage_du_morceau ^
                  ((place / MorceauxDeCles::largeur_des_places + 1) * 0x9E3779B97F4A7C15ULL));
}

}  // namespace

void MorceauxDeCles::remplir(const std::vector<std::string_view>& cles) {
  // Counted first, so that the table is sized once and the hashes go
  // straight into it.
  std::size_t nombre = 0;
  for (const std::string_view cle : cles) {
    for (std::size_t debut = 0; debut < cle.size(); ++debut)
      nombre += std::min(longueur_max_morceau, cle.size() - debut);
  }
  table_.preparer(nombre);
  for (const std::string_view cle : cles) {
    for (std::size_t debut = 0; debut < cle.size(); ++debut) {
      const std::size_t plus_long = std::min(longueur_max_morceau, cle.size() - debut);
      std::uint64_t h = hachage_vide;
      for (std::size_t n = 0; n < plus_long; ++n) {
        h = prolonger(h, cle[debut + n]);
        table_.ajouter(empreinte(h, debut));
      }
    }
  }
}

bool MorceauxDeCles::peut_etre_proche(std::string_view cle, std::uint64_t distance) const {
  const std::uint64_t morceaux = distance + 1;
  // Fewer characters than pieces: some piece would be empty, which every key holds.
  if (cle.size() < morceaux) return true;
  std::size_t debut = 0;
  for (std::uint64_t i = 0; i < morceaux; ++i) {
    const std::size_t fin = static_cast<std::size_t>((i + 1) * cle.size() / morceaux);
    const std::uint64_t h =
        prolonger(hachage_vide, cle.substr(debut, std::min(fin - debut, longueur_max_morceau)));
    const std::size_t premiere = debut > distance ? static_cast<std::size_t>(debut - distance) : 0;
    const std::size_t derniere = static_cast<std::size_t>(debut + distance);
    for (std::size_t tranche = premiere / largeur_des_places; tranche <= derniere / largeur_des_places;
         ++tranche) {
      if (table_.peut_contenir(empreinte(h, tranche * largeur_des_places))) return true;
    }
    debut = fin;
  }
  return false;
}

}  // namespace pseudonymisation
