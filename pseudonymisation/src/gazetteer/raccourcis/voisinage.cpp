#include "gazetteer/raccourcis/voisinage.hpp"

#include <algorithm>
#include <functional>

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

std::uint64_t empreinte(std::string_view variante) { return std::hash<std::string_view>{}(variante); }

std::size_t groupe(const VoisinageCles& voisinage, std::uint64_t h) {
  return static_cast<std::size_t>(h >> (64 - voisinage.bits_de_groupe));
}

// Calls `f(k)` for each key filed under the hash of `variante`.
template <class F>
void pour_chaque_cle_de(const VoisinageCles& voisinage, std::string_view variante, F&& f) {
  if (voisinage.variantes.empty()) return;
  const std::uint64_t h = empreinte(variante);
  const std::size_t g = groupe(voisinage, h);
  for (std::uint32_t k = voisinage.debuts[g]; k < voisinage.debuts[g + 1]; ++k) {
    if (voisinage.variantes[k].empreinte == h) f(voisinage.variantes[k].cle);
  }
}

}  // namespace

VoisinageCles construire_voisinage(const std::vector<std::string>& cles) {
  std::vector<VoisinageCles::Variante> filees;
  std::size_t nombre = 0;
  for (const std::string& cle : cles) nombre += cle.size() + 1;  // bytes bound characters
  filees.reserve(nombre);
  for (std::size_t i = 0; i < cles.size(); ++i) {
    const std::size_t premiere = filees.size();
    pour_chaque_variante(cles[i], [&](std::string_view variante) {
      const std::uint64_t h = empreinte(variante);
      // Deleting either of two equal neighbours gives the same variant.
      if (filees.size() > premiere && filees.back().empreinte == h) return;
      filees.push_back({h, static_cast<std::uint32_t>(i)});
    });
  }

  // About one variant per group; then grouped by counting.
  VoisinageCles voisinage;
  voisinage.bits_de_groupe = 1;
  while (voisinage.bits_de_groupe < 32 && (std::size_t{1} << voisinage.bits_de_groupe) < filees.size()) {
    ++voisinage.bits_de_groupe;
  }
  auto& debuts = voisinage.debuts;
  debuts.assign((std::size_t{1} << voisinage.bits_de_groupe) + 1, 0);
  for (const auto& v : filees) ++debuts[groupe(voisinage, v.empreinte) + 1];
  for (std::size_t g = 1; g < debuts.size(); ++g) debuts[g] += debuts[g - 1];
  std::vector<std::uint32_t> suivante(debuts.begin(), debuts.end() - 1);
  voisinage.variantes.resize(filees.size());
  for (const auto& v : filees) voisinage.variantes[suivante[groupe(voisinage, v.empreinte)]++] = v;
  return voisinage;
}

bool a_une_cle_voisine(const VoisinageCles& voisinage, const std::vector<std::string>& cles,
                       std::string_view cle) {
  bool trouve = false;
  pour_chaque_variante(cle, [&](std::string_view variante) {
    if (trouve) return;
    // Two different deletions may also meet («ab», «ba»): the distance decides.
    pour_chaque_cle_de(voisinage, variante, [&](std::uint32_t i) {
      trouve = trouve || (i < cles.size() && distance_levenshtein(cle, cles[i]) <= 1);
    });
  });
  return trouve;
}

std::vector<std::uint32_t> cles_voisines(const VoisinageCles& voisinage, const std::vector<std::string>& cles,
                                         std::string_view cle) {
  std::vector<std::uint32_t> voisines;
  pour_chaque_variante(cle, [&](std::string_view variante) {
    pour_chaque_cle_de(voisinage, variante, [&](std::uint32_t i) {
      if (i < cles.size() && distance_levenshtein(cle, cles[i]) <= 1) voisines.push_back(i);
    });
  });
  std::sort(voisines.begin(), voisines.end());
  voisines.erase(std::unique(voisines.begin(), voisines.end()), voisines.end());
  return voisines;
}

}  // namespace pseudonymisation
