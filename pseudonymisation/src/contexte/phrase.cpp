/*
 * Finds the sentence around a span of code points and fingerprints a sentence with a truncated
 * hash.
 */
#include "contexte/phrase.hpp"

#include <algorithm>

#include "modele/empreinte.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

constexpr std::uint64_t portee = 400;

bool est_fin_de_phrase(char32_t c) { return c == U'\n' || c == U'\r' || c == U'!' || c == U'.' || c == U'?'; }

}  // namespace

std::string phrase_de_contexte(std::u32string_view caracteres, std::uint64_t debut, std::uint64_t fin) {
  const std::uint64_t n = caracteres.size();
  const std::uint64_t f = std::min(fin, n);
  const std::uint64_t d = std::min(debut, f);

  const std::uint64_t limite_gauche = d > portee ? d - portee : 0;
  std::uint64_t depart = limite_gauche;
  // Scans leftward from d for the nearest mark within 400 characters; the sentence starts just
  // after that mark, or at the window edge when there is none. For example, d = 500 with no mark
  // gives depart = 100.
  for (std::uint64_t i = d; i > limite_gauche; --i) {
    if (est_fin_de_phrase(caracteres[i - 1])) {
      depart = i;
      break;
    }
  }

  const std::uint64_t limite_droite = std::min(n, f + portee);
  std::uint64_t arrivee = f < n ? limite_droite : n;
  // The closing mark stays in the sentence, so arrivee lands one past it; with no mark within 400
  // characters, the sentence stops at the right window edge.
  for (std::uint64_t i = f; i < limite_droite; ++i) {
    if (est_fin_de_phrase(caracteres[i])) {
      arrivee = i + 1;
      break;
    }
  }

  while (depart < arrivee && est_espace_blanc(caracteres[depart])) ++depart;
  while (arrivee > depart && est_espace_blanc(caracteres[arrivee - 1])) --arrivee;
  return en_utf8(caracteres.substr(depart, arrivee - depart));
}

std::string empreinte_contexte(std::string_view phrase) { return empreinte_hex(phrase).substr(0, 16); }

}  // namespace pseudonymisation
