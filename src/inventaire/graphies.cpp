/*
 * Groups harvested surfaces that spell one identity. regrouper_graphies turns each surface into a
 * Cle holding its folded key from cle_graphie, the key's words and its character count. It then
 * unites in a Partition every pair whose keys are equal or differ by one tolerated typing error,
 * and records the fuzzy pairs. Next, rattacher_mots_seuls hangs lone words onto the one group they
 * start or end. Members and alerts are gathered by final root only after that pass, so it must
 * come first. cle_graphie_rendue strips quoting from a spelling before folding it the same way.
 */
#include "inventaire/graphies.hpp"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "gazetteer/similarite.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation::inventaire {

namespace {

// Caps the excerpts a group carries; members are visited by decreasing occurrences, so the most
// frequent spellings supply them.
constexpr std::size_t extraits_par_groupe = 3;

// Splits a key on the single spaces cle_graphie writes: "jean dupont" gives "jean" then "dupont".
// An empty key still yields one empty word, because the loop runs while debut <= size.
std::vector<std::string> mots_de_cle(std::string_view cle) {
  std::vector<std::string> mots;
  std::size_t debut = 0;
  while (debut <= cle.size()) {
    const std::size_t espace = std::min(cle.find(' ', debut), cle.size());
    mots.emplace_back(cle.substr(debut, espace - debut));
    debut = espace + 1;
  }
  return mots;
}

// The parents of the union-find: no rank, so the root of a group follows from
// the order of the unions alone, and with it the order of equal groups.
class Partition {
 public:
  explicit Partition(std::size_t taille) : parents_(taille) {
    std::iota(parents_.begin(), parents_.end(), std::size_t{0});
  }
  std::size_t trouver(std::size_t x) {
    // Path halving points each visited node at its grandparent, which shortens later searches
    // without changing which node is the root.
    while (parents_[x] != x) {
      parents_[x] = parents_[parents_[x]];
      x = parents_[x];
    }
    return x;
  }
  // The root of a's group is hung under the root of b's, so the merged group takes b's root.
  void unir(std::size_t a, std::size_t b) {
    const std::size_t ra = trouver(a);
    parents_[ra] = trouver(b);
  }
  // Precondition: racine is a root, since its parent is overwritten directly; rattacher_mots_seuls
  // passes roots from trouver on both sides.
  void rattacher(std::size_t racine, std::size_t a) { parents_[racine] = a; }

 private:
  std::vector<std::size_t> parents_;
};

// What the pair loop reads of each surface, computed once.
struct Cle {
  std::string texte;
  std::vector<std::string> mots;
  // Counted in characters by nombre_de_caracteres, not in bytes.
  std::size_t caracteres = 0;
};

// One typing error in one word: the other words equal, the differing ones close
// by the optimal-string-alignment distance, one never the start of the other.
bool rapprochees_par_faute(const Cle& f, const Cle& h) {
  if (f.mots.size() != h.mots.size()) return false;
  // The shorter whole key sets the tolerance: under 5 characters nothing is tolerated, under 12
  // one edit, from 12 on two.
  const std::size_t m = std::min(f.caracteres, h.caracteres);
  if (m < 5) return false;
  const std::uint64_t tolerance = m < 12 ? 1 : 2;
  // ecart holds the index of the one differing word, with the word count as the "none yet" mark; a
  // second differing word rejects the pair.
  std::size_t ecart = f.mots.size();
  for (std::size_t k = 0; k < f.mots.size(); ++k) {
    if (f.mots[k] == h.mots[k]) continue;
    if (ecart != f.mots.size()) return false;
    ecart = k;
  }
  // No differing word means equal keys, which the exact-match branch already joined.
  if (ecart == f.mots.size()) return false;
  const std::string_view a = f.mots[ecart];
  const std::string_view b = h.mots[ecart];
  const std::size_t la = nombre_de_caracteres(a);
  const std::size_t lb = nombre_de_caracteres(b);
  if ((la > lb ? la - lb : lb - la) > tolerance) return false;
  // A prefix is refused so that "martin" and "martine" stay apart, although their distance is 1
  // and their length gap is 1.
  if (la <= lb ? b.starts_with(a) : a.starts_with(b)) return false;
  // Example: "dupond jean" and "dupont jean" have 11 characters and tolerance 1. Only word 0
  // differs, the lengths are equal, neither is a prefix, and the distance is 1, so they join.
  return distance_alignement_optimal(a, b) <= tolerance;
}

// A lone word joins the one group whose full name starts or ends with it;
// names met only as split sentence openings count when no other does.
void rattacher_mots_seuls(const std::vector<Cle>& cles, const std::vector<SurfaceCandidate>& surfaces,
                          Partition& partition) {
  for (std::size_t i = 0; i < cles.size(); ++i) {
    const Cle& seul = cles[i];
    // Only one-word keys of at least four characters look for a full name.
    if (seul.mots.size() != 1 || seul.caracteres < 4) continue;
    std::set<std::size_t> sures;
    std::set<std::size_t> de_tete;
    for (std::size_t g = 0; g < cles.size(); ++g) {
      const std::vector<std::string>& mots = cles[g].mots;
      if (g == i || mots.size() < 2) continue;
      const bool en_tete = mots.front() == seul.texte;
      // A last word after a word that est_particule accepts does not count, unless the name has
      // only two words.
      const bool en_queue =
          mots.back() == seul.texte && (mots.size() == 2 || !est_particule(mots[mots.size() - 2]));
      // Roots are collected rather than surfaces, so spellings already joined count as one group.
      if (!en_tete && !en_queue) continue;
      (surfaces[g].tete_de_phrase_douteuse ? de_tete : sures).insert(partition.trouver(g));
    }
    // Its own group is dropped, so a lone word already joined to its full name is left as it is.
    const std::size_t racine = partition.trouver(i);
    sures.erase(racine);
    de_tete.erase(racine);
    const std::set<std::size_t>& retenu = sures.empty() ? de_tete : sures;
    // Exactly one candidate group is needed: "dupont" beside "jean dupont" and "marie dupont" in
    // two groups stays alone. Later lone words see this attachment, as the partition changes
    // during the loop.
    if (retenu.size() == 1) partition.rattacher(racine, *retenu.begin());
  }
}

}  // namespace

// Example: "  Œuvre\tÉtat" gives "oeuvre etat".
std::string cle_graphie(std::string_view texte) {
  std::string cle;
  cle.reserve(texte.size());
  bool espace = false;
  pour_chaque_caractere(texte, [&](char32_t c, std::size_t, std::size_t) {
    if (est_espace_blanc(c)) {
      // Leading white space sets no pending space, and a pending space is written only before the
      // next character, so the key has no space at either end and runs of white space become one
      // space.
      espace = !cle.empty();
      return;
    }
    if (espace) cle += ' ';
    espace = false;
    if (c == U'œ' || c == U'Œ') {
      cle += "oe";
    } else if (c == U'æ' || c == U'Æ') {
      cle += "ae";
    } else if (c < 0x80) {
      cle += static_cast<char>((c >= U'A' && c <= U'Z') ? c + 32 : c);
    } else {
      for (const char32_t p : minuscules(c)) {
        ajouter_utf8(cle, sans_accent_francais(p));
      }
    }
  });
  return cle;
}

std::string cle_graphie_rendue(std::string_view graphie) {
  auto parasite = [](char32_t c) {
    return c == U'"' || c == U'\'' || c == U'«' || c == U'»' || est_espace_blanc(c);
  };
  // Trimming works on code points, so « and » go whole: « "Dupont" » becomes the key "dupont".
  const std::u32string points = en_points(graphie);
  std::size_t debut = 0;
  std::size_t fin = points.size();
  while (debut < fin && parasite(points[debut])) ++debut;
  while (fin > debut && parasite(points[fin - 1])) --fin;
  return cle_graphie(en_utf8(std::u32string_view(points).substr(debut, fin - debut)));
}

std::vector<GroupeGraphies> regrouper_graphies(std::vector<SurfaceCandidate> surfaces) {
  const std::size_t n = surfaces.size();
  std::vector<Cle> cles(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Keys, words and counts are computed once here rather than in the quadratic loop.
    cles[i].texte = cle_graphie(surfaces[i].surface);
    cles[i].mots = mots_de_cle(cles[i].texte);
    cles[i].caracteres = nombre_de_caracteres(cles[i].texte);
  }

  Partition partition(n);
  // Pairs joined by tolerance only, kept so that each gets one alert once the final groups are
  // known.
  std::vector<std::pair<std::size_t, std::size_t>> paires_floues;
  for (std::size_t f = 0; f < n; ++f) {
    // Every pair is compared once, which is O(n²) in the number of surfaces.
    for (std::size_t h = f + 1; h < n; ++h) {
      if (cles[f].texte == cles[h].texte) {
        partition.unir(f, h);
      } else if (rapprochees_par_faute(cles[f], cles[h])) {
        partition.unir(f, h);
        paires_floues.emplace_back(f, h);
      }
    }
  }
  rattacher_mots_seuls(cles, surfaces, partition);

  std::map<std::size_t, GroupeGraphies> par_racine;
  // Alerts are filed under the root read after the lone-word pass, so they land in the final
  // group.
  for (const auto& [f, h] : paires_floues) {
    par_racine[partition.trouver(f)].alertes.push_back(
        fmt::format("« {} » ↔ « {} » rapprochées par tolérance de faute — à relire", surfaces[f].surface,
                    surfaces[h].surface));
  }
  std::map<std::size_t, std::vector<std::size_t>> membres;
  // Indices are pushed in increasing order, and the stable sort keeps that order among equal
  // counts.
  for (std::size_t i = 0; i < n; ++i) membres[partition.trouver(i)].push_back(i);
  for (auto& [racine, indices] : membres) {
    std::stable_sort(indices.begin(), indices.end(), [&](std::size_t a, std::size_t b) {
      return surfaces[a].occurrences > surfaces[b].occurrences;
    });
    GroupeGraphies& groupe = par_racine[racine];
    for (const std::size_t i : indices) {
      SurfaceCandidate& membre = surfaces[i];
      groupe.occurrences += membre.occurrences;
      // Extracts are moved from each member while the group holds fewer than three, so the first
      // members supply them.
      for (std::string& e : membre.extraits) {
        if (groupe.extraits.size() < extraits_par_groupe) groupe.extraits.push_back(std::move(e));
      }
      groupe.variantes.push_back(std::move(membre.surface));
    }
  }

  std::vector<GroupeGraphies> groupes;
  groupes.reserve(par_racine.size());
  // par_racine iterates by increasing root index, and the stable sort by total keeps that order
  // among equal totals.
  for (auto& [racine, groupe] : par_racine) groupes.push_back(std::move(groupe));
  std::stable_sort(groupes.begin(), groupes.end(), [](const GroupeGraphies& a, const GroupeGraphies& b) {
    return a.occurrences > b.occurrences;
  });
  return groupes;
}

}  // namespace pseudonymisation::inventaire
