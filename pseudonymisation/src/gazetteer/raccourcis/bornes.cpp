#include "gazetteer/raccourcis/bornes.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "gazetteer/similarite.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

constexpr std::size_t classe(char32_t c) {
  if (c >= U'a' && c <= U'z') return static_cast<std::size_t>(c - U'a');
  if (c == U' ') return 26;
  if (c >= U'1' && c <= U'3') return 27 + static_cast<std::size_t>(c - U'1');
  return 30 + static_cast<std::size_t>(c % 2);
}

// Above the rounding of the measure's own arithmetic, far below any
// difference between two thresholds.
constexpr double marge = 1e-9;

// The class of each ASCII byte, as `classe` gives it.
constexpr std::array<std::uint8_t, 128> classes_ascii = [] {
  std::array<std::uint8_t, 128> classes{};
  for (char32_t c = 0; c < 128; ++c) classes[c] = static_cast<std::uint8_t>(classe(c));
  return classes;
}();

}  // namespace

Histogramme histogramme(std::string_view texte) {
  Histogramme h;
  h.borne = true;
  // Phonetic keys are ASCII: their bytes are their characters.
  if (texte.size() < 255 && est_ascii(texte)) {
    for (const char c : texte) ++h.classes[classes_ascii[static_cast<unsigned char>(c)]];
    h.caracteres = static_cast<std::uint32_t>(texte.size());
    return h;
  }
  pour_chaque_caractere(texte, [&](char32_t c, std::size_t, std::size_t) {
    std::uint8_t& n = h.classes[classe(c)];
    if (n == std::numeric_limits<std::uint8_t>::max()) h.borne = false;
    ++n;
    ++h.caracteres;
  });
  return h;
}

double borne_jaro_winkler(const Histogramme& a, const Histogramme& b, std::size_t prefixe_commun) {
  if (!a.borne || !b.borne) return 1.0;
  if (a.caracteres == 0 || b.caracteres == 0) return 0.0;
  // Matched characters are equal characters, each used once on either side:
  // Jaro with no transposition and every common character matched.
  const double m = static_cast<double>(communs(a.classes, b.classes));
  const double jaro =
      (1.0 + m / static_cast<double>(a.caracteres) + m / static_cast<double>(b.caracteres)) / 3.0 + marge;
  if (jaro <= seuil_jaro_winkler) return jaro;
  const double p = static_cast<double>(std::min(prefixe_commun, prefixe_max_jaro_winkler));
  return jaro + (1.0 - jaro) * p * echelle_jaro_winkler + marge;
}

}  // namespace pseudonymisation
