#include "gazetteer/raccourcis/morceaux_de_cles.hpp"

#include <algorithm>

namespace pseudonymisation {

namespace {

std::uint64_t empreinte(std::string_view morceau, std::size_t place) {
  const std::uint64_t h = TableDeBits::empreinte(morceau);
  return h ^ ((place / MorceauxDeCles::largeur_des_places + 1) * 0x9E3779B97F4A7C15ULL);
}

}  // namespace

void MorceauxDeCles::ajouter(std::string_view cle) {
  for (std::size_t debut = 0; debut < cle.size(); ++debut) {
    const std::size_t plus_long = std::min(longueur_max_morceau, cle.size() - debut);
    for (std::size_t n = 1; n <= plus_long; ++n)
      empreintes_.push_back(empreinte(cle.substr(debut, n), debut));
  }
}

void MorceauxDeCles::terminer() {
  table_.preparer(empreintes_.size());
  for (const std::uint64_t e : empreintes_) table_.ajouter(e);
  empreintes_.clear();
  empreintes_.shrink_to_fit();
}

bool MorceauxDeCles::peut_etre_proche(std::string_view cle, std::uint64_t distance) const {
  const std::uint64_t morceaux = distance + 1;
  // Fewer characters than pieces: some piece would be empty, which every key holds.
  if (cle.size() < morceaux) return true;
  std::size_t debut = 0;
  for (std::uint64_t i = 0; i < morceaux; ++i) {
    const std::size_t fin = static_cast<std::size_t>((i + 1) * cle.size() / morceaux);
    const std::string_view morceau = cle.substr(debut, std::min(fin - debut, longueur_max_morceau));
    const std::size_t premiere = debut > distance ? static_cast<std::size_t>(debut - distance) : 0;
    const std::size_t derniere = static_cast<std::size_t>(debut + distance);
    for (std::size_t tranche = premiere / largeur_des_places; tranche <= derniere / largeur_des_places;
         ++tranche) {
      if (table_.peut_contenir(empreinte(morceau, tranche * largeur_des_places))) return true;
    }
    debut = fin;
  }
  return false;
}

}  // namespace pseudonymisation
