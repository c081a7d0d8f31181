/*
 * Flags pairs of same-category entries whose real spellings look alike, by comparing lower-cased
 * word lists. Each entry's spellings are split into words once. Every pair of entries is then
 * tested over every pair of their spellings, and a matching pair is reported once, with its codes
 * in table order.
 */
#include "correspondance/alertes_proches.hpp"

#include <algorithm>

#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

using Mots = std::vector<std::string>;

// Maximal runs of letters and digits, lower-cased; accents are kept.
Mots mots_alphanumeriques(std::string_view forme) {
  Mots mots;
  std::string courant;
  // Any character that is not a letter or digit ends the current word, so "Saint-Jean" gives
  // "saint" and "jean".
  pour_chaque_caractere(forme, [&](char32_t c, std::size_t, std::size_t) {
    if (est_alphanumerique(c)) {
      ajouter_minuscules(courant, c);
    } else if (!courant.empty()) {
      mots.push_back(std::move(courant));
      courant.clear();
    }
  });
  if (!courant.empty()) mots.push_back(std::move(courant));
  return mots;
}

bool sont_proches(const Mots& a, const Mots& b) {
  const Mots& court = a.size() <= b.size() ? a : b;
  const Mots& long_ = a.size() <= b.size() ? b : a;
  const bool inclus = std::all_of(court.begin(), court.end(), [&](const std::string& mot) {
    return std::find(long_.begin(), long_.end(), mot) != long_.end();
  });
  // Identical word lists do not count through inclusion. Two entries sharing one exact spelling
  // are flagged only when its last word has at least 4 characters.
  if (inclus && a != b) return true;
  // back() always has a word to read, because spellings that yield no words are dropped before any
  // comparison.
  return a.back() == b.back() && nombre_de_caracteres(a.back()) >= 4;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> calculer_alertes_proches(
    const std::vector<EntreeCorrespondance>& entrees) {
  std::vector<std::vector<Mots>> mots(entrees.size());
  for (std::size_t i = 0; i < entrees.size(); ++i) {
    for (const auto& forme : entrees[i].formes_reelles) {
      Mots m = mots_alphanumeriques(forme);
      if (!m.empty()) mots[i].push_back(std::move(m));
    }
  }
  std::vector<std::pair<std::string, std::string>> paires;
  for (std::size_t a = 0; a < entrees.size(); ++a) {
    for (std::size_t b = a + 1; b < entrees.size(); ++b) {
      if (entrees[a].categorie != entrees[b].categorie) continue;
      const bool proches = std::any_of(mots[a].begin(), mots[a].end(), [&](const Mots& sa) {
        return std::any_of(mots[b].begin(), mots[b].end(),
                           [&](const Mots& sb) { return sont_proches(sa, sb); });
      });
      if (proches) paires.emplace_back(entrees[a].code, entrees[b].code);
    }
  }
  return paires;
}

}  // namespace pseudonymisation
