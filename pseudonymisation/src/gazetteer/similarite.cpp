/*
 * Computes the Jaro-Winkler similarity, the Levenshtein distance and the optimal-string-alignment
 * distance. ASCII strings are compared byte by byte, and other strings are first converted to code
 * points, so all three measures count characters, not bytes. Each measure works in a `Tampon`,
 * which sits on the stack up to 96 elements. An ASCII Levenshtein whose shorter string has at most
 * 64 characters uses the bit-parallel method; every other case uses one row of the usual table.
 */
#include "gazetteer/similarite.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "gazetteer/raccourcis/par_bits.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// Comparison forms are nearly always ASCII: their bytes are their characters,
// so no conversion is needed.
template <class F>
auto sur_les_caracteres(std::string_view a, std::string_view b, F&& f) {
  // Both strings must be ASCII for the byte path. If either one is not, both go through the
  // code-point path.
  if (est_ascii(a) && est_ascii(b)) {
    return f(std::span<const char>(a.data(), a.size()), std::span<const char>(b.data(), b.size()));
  }
  const std::u32string pa = en_points(a);
  const std::u32string pb = en_points(b);
  return f(std::span<const char32_t>(pa.data(), pa.size()), std::span<const char32_t>(pb.data(), pb.size()));
}

// Working memory of one comparison: on the stack for the short strings that
// names are, on the heap beyond.
template <class T>
class Tampon {
 public:
  // Only the first `taille` elements are set, and only those are valid for `operator[]`, which
  // does not check its index.
  explicit Tampon(std::size_t taille, T valeur) {
    if (taille > pile_.size()) {
      tas_.assign(taille, valeur);
      donnees_ = tas_.data();
    } else {
      std::fill_n(pile_.begin(), taille, valeur);
      donnees_ = pile_.data();
    }
  }
  Tampon(const Tampon&) = delete;
  Tampon& operator=(const Tampon&) = delete;
  T& operator[](std::size_t i) { return donnees_[i]; }

 private:
  std::array<T, 96> pile_;
  std::vector<T> tas_;
  T* donnees_ = nullptr;
};

template <class C>
double jaro_winkler_de(std::span<const C> a, std::span<const C> b) {
  // Two empty strings also give 0.0, not 1.0.
  if (a.empty() || b.empty()) return 0.0;
  if (std::equal(a.begin(), a.end(), b.begin(), b.end())) return 1.0;
  const std::size_t la = a.size();
  const std::size_t lb = b.size();
  // Example: lengths 5 and 7 give `demi` 3 and `fenetre` 2, so `a[i]` may match `b[i-2]` up to
  // `b[i+2]`.
  const std::size_t demi = std::max(la, lb) / 2;
  const std::size_t fenetre = demi > 0 ? demi - 1 : 0;

  Tampon<char> apparie_a(la, 0);
  Tampon<char> apparie_b(lb, 0);
  std::size_t m = 0;
  for (std::size_t i = 0; i < la; ++i) {
    const std::size_t debut = i > fenetre ? i - fenetre : 0;
    const std::size_t fin = std::min(lb - 1, i + fenetre);
    for (std::size_t j = debut; j <= fin && j < lb; ++j) {
      // Each character of `b` is matched at most once, taking the first free equal one in the
      // window.
      if (apparie_b[j] || b[j] != a[i]) continue;
      apparie_a[i] = 1;
      apparie_b[j] = 1;
      ++m;
      break;
    }
  }
  if (m == 0) return 0.0;

  std::size_t t = 0;
  std::size_t j = 0;
  // Matched characters are paired in order, and `t` counts the pairs that differ. The formula uses
  // half of `t`.
  for (std::size_t i = 0; i < la; ++i) {
    if (!apparie_a[i]) continue;
    while (!apparie_b[j]) ++j;
    if (a[i] != b[j]) ++t;
    ++j;
  }

  const double dm = static_cast<double>(m);
  // Example: "MARTHA" and "MARHTA" give m 6 and t 2, so jaro is (5/6 + 1 + 1) / 3, about 0.9444.
  const double jaro = ((dm - 0.5 * static_cast<double>(t)) / dm +
                       (dm / static_cast<double>(lb) + dm / static_cast<double>(la))) /
                      3.0;
  // No boost is added at or below the threshold.
  if (jaro <= seuil_jaro_winkler) return jaro;
  std::size_t prefixe = 0;
  while (prefixe < prefixe_max_jaro_winkler && prefixe < la && prefixe < lb && a[prefixe] == b[prefixe])
    ++prefixe;
  // In the "MARTHA" example, the common prefix is 3, so the result is 0.9444 + 0.0556 × 0.3, about
  // 0.9611.
  const double facteur = static_cast<double>(prefixe) * echelle_jaro_winkler;
  return jaro + (1.0 - jaro) * facteur;
}

template <class C>
std::uint64_t levenshtein_de(std::span<const C> a, std::span<const C> b) {
  // A single row holds the table. `diagonale` keeps the previous row's value at `j` before it is
  // overwritten.
  Tampon<std::uint64_t> ligne(b.size() + 1, 0);
  for (std::size_t j = 0; j <= b.size(); ++j) ligne[j] = j;
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::uint64_t diagonale = ligne[0];
    ligne[0] = i + 1;
    for (std::size_t j = 0; j < b.size(); ++j) {
      const std::uint64_t dessus = ligne[j + 1];
      const std::uint64_t substitution = diagonale + (a[i] == b[j] ? 0 : 1);
      ligne[j + 1] = std::min({substitution, dessus + 1, ligne[j] + 1});
      diagonale = dessus;
    }
  }
  return ligne[b.size()];
}

template <class C>
std::uint64_t alignement_optimal_de(std::span<const C> a, std::span<const C> b) {
  // Three rows: the swap looks two rows back.
  const std::size_t largeur = b.size() + 1;
  // Row `i` lives at slot `i % 3`, so the rows `i`, `i-1` and `i-2` never collide.
  Tampon<std::uint64_t> lignes(3 * largeur, 0);
  auto case_de = [&](std::size_t i, std::size_t j) -> std::uint64_t& {
    return lignes[(i % 3) * largeur + j];
  };
  for (std::size_t j = 0; j <= b.size(); ++j) case_de(0, j) = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    case_de(i, 0) = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::uint64_t substitution = case_de(i - 1, j - 1) + (a[i - 1] == b[j - 1] ? 0 : 1);
      std::uint64_t meilleure = std::min({substitution, case_de(i - 1, j) + 1, case_de(i, j - 1) + 1});
      // The swap applies only when the last two characters of each prefix are crossed, as in "ab"
      // against "ba", which gives 1.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        meilleure = std::min(meilleure, case_de(i - 2, j - 2) + 1);
      }
      case_de(i, j) = meilleure;
    }
  }
  return case_de(a.size(), b.size());
}

// Kept zero between calls: only the motif's own entries are set, then cleared.
std::uint64_t levenshtein_par_bits(std::span<const char> motif, std::span<const char> texte) {
  const std::size_t m = motif.size();
  // An empty pattern is at the length of the other string from it.
  if (m == 0) return texte.size();
  // Each thread has its own table, so concurrent calls do not share pattern bits.
  thread_local PositionsDuMotif positions{};
  const std::string_view vue(motif.data(), m);
  poser_motif(positions, vue);
  const std::uint64_t distance =
      distance_par_bits(positions, m, std::string_view(texte.data(), texte.size()));
  for (const char c : vue) positions[static_cast<unsigned char>(c)] = 0;
  return distance;
}

std::uint64_t levenshtein_ascii(std::span<const char> a, std::span<const char> b) {
  // The shorter string becomes the pattern, since the bit method holds a pattern of at most 64
  // characters in one 64-bit word.
  if (a.size() > b.size()) std::swap(a, b);
  if (a.size() <= 64) return levenshtein_par_bits(a, b);
  return levenshtein_de(a, b);
}

}  // namespace

double jaro_winkler(std::string_view a, std::string_view b) {
  return sur_les_caracteres(a, b, [](auto pa, auto pb) { return jaro_winkler_de(pa, pb); });
}

std::uint64_t distance_levenshtein(std::string_view a, std::string_view b) {
  // The bit method exists only for bytes, so non-ASCII strings always take the row method.
  if (est_ascii(a) && est_ascii(b)) {
    return levenshtein_ascii(std::span<const char>(a.data(), a.size()),
                             std::span<const char>(b.data(), b.size()));
  }
  return sur_les_caracteres(a, b, [](auto pa, auto pb) { return levenshtein_de(pa, pb); });
}

std::uint64_t distance_alignement_optimal(std::string_view a, std::string_view b) {
  return sur_les_caracteres(a, b, [](auto pa, auto pb) { return alignement_optimal_de(pa, pb); });
}

}  // namespace pseudonymisation
