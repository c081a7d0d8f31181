// A list of values for each of many short texts, built once and then only
// searched: the texts side by side in one buffer, the lists one after another
// in one array, and an open-addressing table of key numbers over them. A
// table of ten thousand names costs a few allocations rather than two per
// key, to build and to destroy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gazetteer/raccourcis/table_de_bits.hpp"

namespace pseudonymisation {

template <class T>
class ListesParTexte {
 public:
  // Room for `cles` keys before the table grows; before the first key only.
  void reserver(std::size_t cles) {
    std::size_t taille = 16;
    while (taille < 2 * cles) taille *= 2;
    cases_.assign(taille, Case{});
    cles_.reserve(cles);
    dernieres_.reserve(cles);
    ajouts_.reserve(cles);
  }

  // Files `valeur` under `cle`, after the values filed under it before; the
  // value just filed under that key is not filed again.
  void ajouter(std::string_view cle, T valeur) {
    const std::uint64_t h = empreinte(cle);
    std::size_t c = case_de(cle, h);
    if (cases_[c].cle == 0) {
      if (2 * (cles_.size() + 1) > cases_.size()) {
        agrandir();
        c = case_de(cle, h);
      }
      cases_[c] = {controle(h), static_cast<std::uint32_t>(cles_.size() + 1)};
      cles_.push_back(
          {h, static_cast<std::uint32_t>(textes_.size()), static_cast<std::uint32_t>(cle.size())});
      textes_.append(cle);
      dernieres_.push_back(valeur);
    } else if (dernieres_[cases_[c].cle - 1] == valeur) {
      return;
    }
    const std::uint32_t k = cases_[c].cle - 1;
    dernieres_[k] = valeur;
    ++cles_[k].nombre;
    ajouts_.emplace_back(k, valeur);
  }

  // Lays the lists out, each in the order of its values; only reads follow.
  void terminer() {
    std::uint32_t premiere = 0;
    for (Cle& cle : cles_) {
      cle.premiere = premiere;
      premiere += cle.nombre;
      cle.nombre = 0;
    }
    valeurs_.resize(ajouts_.size());
    for (const auto& [k, valeur] : ajouts_) valeurs_[cles_[k].premiere + cles_[k].nombre++] = valeur;
    ajouts_ = {};
    dernieres_ = {};
  }

  // The values filed under `cle`; empty when it has none.
  std::span<const T> trouver(std::string_view cle) const { return trouver(cle, empreinte(cle)); }
  // The same, when the caller has its `TableDeBits::empreinte` already.
  std::span<const T> trouver(std::string_view cle, std::uint64_t empreinte_de_la_cle) const {
    const std::uint32_t k = cases_[case_de(cle, empreinte_de_la_cle)].cle;
    return k == 0 ? std::span<const T>() : liste(k - 1);
  }
  bool contains(std::string_view cle) const { return !trouver(cle).empty(); }

  // Keys are numbered in the order they were first filed.
  std::size_t size() const { return cles_.size(); }
  bool empty() const { return cles_.empty(); }
  std::string_view cle(std::size_t k) const {
    return std::string_view(textes_).substr(cles_[k].debut, cles_[k].longueur);
  }
  std::span<const T> liste(std::size_t k) const {
    return std::span<const T>(valeurs_).subspan(cles_[k].premiere, cles_[k].nombre);
  }
  // `TableDeBits::empreinte` of the k-th key.
  std::uint64_t empreinte_de(std::size_t k) const { return cles_[k].empreinte; }

 private:
  struct Cle {
    std::uint64_t empreinte = 0;
    std::uint32_t debut = 0;  // into `textes_`
    std::uint32_t longueur = 0;
    std::uint32_t premiere = 0;  // into `valeurs_`
    std::uint32_t nombre = 0;
  };
  // A key number plus one (0: an empty case), with bits of its hash that
  // spare most comparisons of texts.
  struct Case {
    std::uint32_t controle = 0;
    std::uint32_t cle = 0;
  };

  static std::uint64_t empreinte(std::string_view cle) { return TableDeBits::empreinte(cle); }
  static std::uint32_t controle(std::uint64_t h) { return static_cast<std::uint32_t>(h >> 32); }

  // The case holding `cle`, or the empty case where it would go.
  std::size_t case_de(std::string_view cle, std::uint64_t h) const {
    const std::size_t masque = cases_.size() - 1;
    for (std::size_t c = h & masque;; c = (c + 1) & masque) {
      const Case& x = cases_[c];
      if (x.cle == 0) return c;
      if (x.controle == controle(h) && this->cle(x.cle - 1) == cle) return c;
    }
  }

  // Doubled, so that the table stays at most half full.
  void agrandir() {
    cases_.assign(cases_.size() < 16 ? 32 : 2 * cases_.size(), Case{});
    const std::size_t masque = cases_.size() - 1;
    for (std::size_t k = 0; k < cles_.size(); ++k) {
      std::size_t c = cles_[k].empreinte & masque;
      while (cases_[c].cle != 0) c = (c + 1) & masque;
      cases_[c] = {controle(cles_[k].empreinte), static_cast<std::uint32_t>(k + 1)};
    }
  }

  std::string textes_;
  std::vector<Cle> cles_;
  std::vector<Case> cases_ = std::vector<Case>(16);
  std::vector<T> valeurs_;
  // While filing: each value with its key number, and the last value of each key.
  std::vector<std::pair<std::uint32_t, T>> ajouts_;
  std::vector<T> dernieres_;
};

}  // namespace pseudonymisation
