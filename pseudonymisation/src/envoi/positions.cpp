/*
 * Maps span bounds between the source and the pseudonymised text through a replacement list sorted
 * by source start. Both directions share one pair of halving searches, with a Sens picking by
 * member pointers the span read and the span carried to. A start inside a replacement goes to its
 * start and an end inside it to its end; any other position shifts by the offset at the last
 * replacement's end.
 */
#include "envoi/positions.hpp"

#include <algorithm>
#include <iterator>

namespace pseudonymisation {

namespace {

// Which of a replacement's two spans a position is read in, and which it is carried to.
struct Sens {
  std::uint64_t Remplacement::*debut_de;
  std::uint64_t Remplacement::*fin_de;
  std::uint64_t Remplacement::*debut_vers;
  std::uint64_t Remplacement::*fin_vers;
};

constexpr Sens vers_pseudo{&Remplacement::debut_source, &Remplacement::fin_source,
                           &Remplacement::debut_pseudo, &Remplacement::fin_pseudo};
constexpr Sens vers_source{&Remplacement::debut_pseudo, &Remplacement::fin_pseudo,
                           &Remplacement::debut_source, &Remplacement::fin_source};

// Replacements never overlap, so sorted by start they are sorted by end too,
// in either text: the one before a position is found by halving.
std::uint64_t decaler_debut(const std::vector<Remplacement>& r, std::uint64_t a, const Sens& s) {
  if (r.empty()) return a;
  if (a < r.front().*s.fin_de) return a >= r.front().*s.debut_de ? r.front().*s.debut_vers : a;
  const auto apres =
      std::partition_point(r.begin(), r.end(), [&](const Remplacement& x) { return x.*s.fin_de <= a; });
  const Remplacement& avant = *std::prev(apres);
  if (apres != r.end() && a >= (*apres).*s.debut_de) return (*apres).*s.debut_vers;
  // Example: source 4..9 replaced by pseudo 4..12; a of 15 shifts to 15 + 12 - 9 = 18, and a of 6
  // goes to 4; unsigned wrap-around also handles a shrinking replacement.
  return a + avant.*s.fin_vers - avant.*s.fin_de;
}

std::uint64_t decaler_fin(const std::vector<Remplacement>& r, std::uint64_t b, const Sens& s) {
  if (r.empty()) return b;
  // An end equal to a replacement's end still counts as inside it: with that same replacement, b
  // of 9 or 6 maps to 12, while b of 4 stays 4.
  if (b <= r.front().*s.fin_de) return b > r.front().*s.debut_de ? r.front().*s.fin_vers : b;
  const auto apres =
      std::partition_point(r.begin(), r.end(), [&](const Remplacement& x) { return x.*s.fin_de < b; });
  const Remplacement& avant = *std::prev(apres);
  if (apres != r.end() && b > (*apres).*s.debut_de) return (*apres).*s.fin_vers;
  return b + avant.*s.fin_vers - avant.*s.fin_de;
}

}  // namespace

// Sorts a copy; stable, so replacements with the same source start keep their list order.
std::vector<Remplacement> trier_remplacements(std::vector<Remplacement> remplacements) {
  std::stable_sort(
      remplacements.begin(), remplacements.end(),
      [](const Remplacement& a, const Remplacement& b) { return a.debut_source < b.debut_source; });
  return remplacements;
}

std::pair<std::uint64_t, std::uint64_t> decaler_par_remplacements(const std::vector<Remplacement>& tries,
                                                                  std::uint64_t debut, std::uint64_t fin) {
  return {decaler_debut(tries, debut, vers_pseudo), decaler_fin(tries, fin, vers_pseudo)};
}

std::pair<std::uint64_t, std::uint64_t> reculer_par_remplacements(const std::vector<Remplacement>& tries,
                                                                  std::uint64_t debut, std::uint64_t fin) {
  return {decaler_debut(tries, debut, vers_source), decaler_fin(tries, fin, vers_source)};
}

}  // namespace pseudonymisation
