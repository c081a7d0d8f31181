#include "gazetteer/raccourcis/voisinage.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "gazetteer/raccourcis/hachage.hpp"
#include "gazetteer/similarite.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// A polynomial hash of the bytes, each counted one above its value:
// h(s) = (s[0] + 1)·B^(n-1) + ... + (s[n-1] + 1), modulo 2^64. The key less
// one character hashes to h(before)·B^(bytes after) + h(after): a few
// operations a deletion once the hashes of the key's ends are known. The
// finish spreads it over the whole word.
constexpr std::uint64_t base = 0x100000001B3ULL;

constexpr std::uint64_t octet(char c) { return static_cast<unsigned char>(c) + std::uint64_t{1}; }

// The hashes of the key itself, then of the key less each of its characters
// in turn. Deleting either of two equal neighbours gives the same variant,
// hashed once.
template <class F>
void pour_chaque_variante(std::string_view cle, F&& f) {
  // fins[j] hashes cle[j..n), puissances[j] is B^(n - j).
  const std::size_t n = cle.size();
  std::array<std::uint64_t, 2 * 65> locales;
  std::vector<std::uint64_t> longues;
  std::uint64_t* fins = locales.data();
  if (n + 1 > locales.size() / 2) {
    longues.resize(2 * (n + 1));
    fins = longues.data();
  }
  std::uint64_t* puissances = fins + n + 1;
  fins[n] = 0;
  puissances[n] = 1;
  for (std::size_t j = n; j-- > 0;) {
    fins[j] = octet(cle[j]) * puissances[j + 1] + fins[j + 1];
    puissances[j] = puissances[j + 1] * base;
  }
  const std::uint64_t entiere = melanger(fins[0]);
  f(entiere);
  std::uint64_t precedente = entiere;
  std::uint64_t avant = 0;  // h of the characters before the one deleted
  pour_chaque_caractere(cle, [&](char32_t, std::size_t debut, std::size_t fin) {
    const std::uint64_t h = melanger(avant * puissances[fin] + fins[fin]);
    if (h != precedente) f(h);
    precedente = h;
    for (std::size_t j = debut; j < fin; ++j) avant = avant * base + octet(cle[j]);
  });
}

std::size_t groupe(const VoisinageCles& voisinage, std::uint64_t h) {
  return static_cast<std::size_t>(h >> (64 - voisinage.bits_de_groupe));
}

// Calls `f(k)` for each key filed under the variant's hash `h`.
template <class F>
void pour_chaque_cle_de(const VoisinageCles& voisinage, std::uint64_t h, F&& f) {
  if (voisinage.variantes.empty()) return;
  const std::size_t g = groupe(voisinage, h);
  const auto controle = static_cast<std::uint32_t>(h);
  for (std::uint32_t k = voisinage.debuts[g]; k < voisinage.debuts[g + 1]; ++k) {
    if (voisinage.variantes[k].controle == controle) f(voisinage.variantes[k].cle);
  }
}

}  // namespace

VoisinageCles construire_voisinage(const std::vector<std::string>& cles) {
  // At most about four variants per group, bytes bounding characters: a
  // group's variants share a cache line or two. Grouped by counting, the
  // hashes computed once to count and once to file.
  std::size_t nombre = 0;
  for (const std::string& cle : cles) nombre += cle.size() + 1;
  VoisinageCles voisinage;
  voisinage.bits_de_groupe = 1;
  while (voisinage.bits_de_groupe < 32 && (std::size_t{4} << voisinage.bits_de_groupe) < nombre) {
    ++voisinage.bits_de_groupe;
  }
  // The end of each group first, then, as its variants are filed from the
  // back, its beginning.
  auto& debuts = voisinage.debuts;
  debuts.assign((std::size_t{1} << voisinage.bits_de_groupe) + 1, 0);
  for (const std::string& cle : cles) {
    pour_chaque_variante(cle, [&](std::uint64_t h) { ++debuts[groupe(voisinage, h)]; });
  }
  for (std::size_t g = 1; g < debuts.size(); ++g) debuts[g] += debuts[g - 1];
  voisinage.variantes.resize(debuts.back());
  for (std::size_t i = 0; i < cles.size(); ++i) {
    pour_chaque_variante(cles[i], [&](std::uint64_t h) {
      voisinage.variantes[--debuts[groupe(voisinage, h)]] = {static_cast<std::uint32_t>(h),
                                                             static_cast<std::uint32_t>(i)};
    });
  }
  return voisinage;
}

bool a_une_cle_voisine(const VoisinageCles& voisinage, const std::vector<std::string>& cles,
                       std::string_view cle) {
  bool trouve = false;
  pour_chaque_variante(cle, [&](std::uint64_t variante) {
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
  pour_chaque_variante(cle, [&](std::uint64_t variante) {
    pour_chaque_cle_de(voisinage, variante, [&](std::uint32_t i) {
      if (i < cles.size() && distance_levenshtein(cle, cles[i]) <= 1) voisines.push_back(i);
    });
  });
  std::sort(voisines.begin(), voisines.end());
  voisines.erase(std::unique(voisines.begin(), voisines.end()), voisines.end());
  return voisines;
}

}  // namespace pseudonymisation
