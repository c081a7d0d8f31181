#include "gazetteer/raccourcis/voisinage.hpp"

#include <algorithm>

#include "gazetteer/similarite.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// The key itself, then the key less each of its characters in turn.
template <class F>
void pour_chaque_variante(std::string_view cle, F&& f) {
  f(cle);
  std::string variante;
  pour_chaque_caractere(cle, [&](char32_t, std::size_t debut, std::size_t fin) {
    variante.assign(cle.substr(0, debut));
    variante.append(cle.substr(fin));
    f(variante);
  });
}

}  // namespace

VoisinageCles construire_voisinage(const std::vector<std::string>& cles) {
  VoisinageCles voisinage;
  for (std::size_t i = 0; i < cles.size(); ++i) {
    pour_chaque_variante(cles[i], [&](std::string_view variante) {
      std::vector<std::uint32_t>& liste = voisinage.par_variante[std::string(variante)];
      if (liste.empty() || liste.back() != i) liste.push_back(static_cast<std::uint32_t>(i));
    });
  }
  return voisinage;
}

bool a_une_cle_voisine(const VoisinageCles& voisinage, const std::vector<std::string>& cles,
                       std::string_view cle) {
  bool trouve = false;
  std::string cherchee;
  pour_chaque_variante(cle, [&](std::string_view variante) {
    if (trouve) return;
    cherchee.assign(variante);
    const auto liste = voisinage.par_variante.find(cherchee);
    if (liste == voisinage.par_variante.end()) return;
    // Two different deletions may also meet («ab», «ba»): the distance decides.
    trouve = std::any_of(liste->second.begin(), liste->second.end(), [&](std::uint32_t i) {
      return i < cles.size() && distance_levenshtein(cle, cles[i]) <= 1;
    });
  });
  return trouve;
}

std::vector<std::uint32_t> cles_voisines(const VoisinageCles& voisinage, const std::vector<std::string>& cles,
                                         std::string_view cle) {
  std::vector<std::uint32_t> voisines;
  std::string cherchee;
  pour_chaque_variante(cle, [&](std::string_view variante) {
    cherchee.assign(variante);
    const auto liste = voisinage.par_variante.find(cherchee);
    if (liste == voisinage.par_variante.end()) return;
    for (std::uint32_t i : liste->second) {
      if (i < cles.size() && distance_levenshtein(cle, cles[i]) <= 1) voisines.push_back(i);
    }
  });
  std::sort(voisines.begin(), voisines.end());
  voisines.erase(std::unique(voisines.begin(), voisines.end()), voisines.end());
  return voisines;
}

}  // namespace pseudonymisation
