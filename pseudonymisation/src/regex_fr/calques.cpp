/*
 * Lays a substitute over the layout of a real identifier. calquer walks the surface's code points
 * and keeps the non-significant ones and the first `garder` significant ones. Each later
 * significant one is replaced by the next substitute byte through a per-kind rule. The four public
 * functions only choose which characters count and how the replacement is made.
 */
#include "regex_fr/calques.hpp"

#include "unicode/ascii.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// `significatif(c)` says whether the surface character is replaced and
// `remplacer(c, s)` gives what replaces it by the substitute character s.
template <class Significatif, class Remplacer>
Resultat<std::string> calquer(std::string_view surface, std::size_t garder, std::string_view substitut,
                              Significatif significatif, Remplacer remplacer) {
  std::string sortie;
  sortie.reserve(surface.size());
  // rang counts the significant characters seen so far; suivant is the next unused byte of the
  // substitute.
  std::size_t rang = 0;
  std::size_t suivant = 0;
  bool a_court = false;
  pour_chaque_caractere(surface, [&](char32_t c, std::size_t, std::size_t) {
    if (!significatif(c)) {
      ajouter_utf8(sortie, c);
      return;
    }
    ++rang;
    if (rang <= garder) {
      ajouter_utf8(sortie, c);
      return;
    }
    // Once the substitute runs out, the character is dropped rather than copied and the whole
    // result is refused afterwards, so no real character reaches the output; surface "12 34" with
    // substitute "999" fails.
    if (suivant >= substitut.size()) {
      a_court = true;
      return;
    }
    // Each substitute byte becomes one code point of the same value.
    const auto s = static_cast<unsigned char>(substitut[suivant++]);
    ajouter_utf8(sortie, remplacer(c, static_cast<char32_t>(s)));
  });
  if (a_court) {
    return echec(VarianteErreur::DonneeInvalide,
                 "substitut plus court que l'identifiant réel : des caractères réels resteraient en clair");
  }
  return sortie;
}

// The replacement ignores the surface character and uses the substitute's one as it is.
constexpr char32_t tel_quel(char32_t, char32_t s) { return s; }

}  // namespace

Resultat<std::string> calquer_forme_nir(std::string_view surface, std::string_view substitut) {
  return calquer(
      surface, 0, substitut,
      [](char32_t c) { return est_chiffre(c) || c == U'A' || c == U'B' || c == U'a' || c == U'b'; },
      tel_quel);
}

Resultat<std::string> calquer_forme_iban(std::string_view surface, std::string_view substitut) {
  // Surface "fr76 3000" with a substitute beginning "FR12" starts the copy "fr12 ", keeping the
  // case and the space.
  return calquer(
      surface, 0, substitut, [](char32_t c) { return est_chiffre(c) || est_lettre_ascii(c); },
      [](char32_t c, char32_t s) { return est_minuscule_ascii(c) ? minuscule_ascii(s) : s; });
}

Resultat<std::string> calquer_forme_telephone(std::string_view surface, std::size_t garder,
                                              std::string_view substitut) {
  // With garder 2, the digits "33" of "+33 6 12" stay, along with "+" and the spaces, and only the
  // later digits are replaced.
  return calquer(surface, garder, substitut, est_chiffre, tel_quel);
}

Resultat<std::string> calquer_forme_siret(std::string_view surface, std::string_view substitut) {
  return calquer(surface, 0, substitut, est_chiffre, tel_quel);
}

}  // namespace pseudonymisation
