/*
 * Folds real text into comparison keys: the cedilla turns into s, then text is decomposed, its
 * marks dropped and the rest lower-cased.
 */
#include "remplacement/caracteres.hpp"

#include <algorithm>

#include "unicode/normalisation.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// "ç" and "Ç" in UTF-8.
constexpr std::string_view c_cedille = "\xC3\xA7";
constexpr std::string_view c_cedille_majuscule = "\xC3\x87";

}  // namespace

std::string cedille_en_s(std::string_view texte) {
  std::string sortie;
  sortie.reserve(texte.size());
  std::size_t i = 0;
  while (i < texte.size()) {
    const std::string_view reste = texte.substr(i);
    // Only the lead byte 0xC3 is tested first; other sequences starting with it are copied byte by
    // byte. Example: «Façade» gives «Fasade».
    if (texte[i] != c_cedille[0]) {
      sortie += texte[i];
      ++i;
    } else if (reste.starts_with(c_cedille)) {
      sortie += 's';
      i += c_cedille.size();
    } else if (reste.starts_with(c_cedille_majuscule)) {
      sortie += 'S';
      i += c_cedille_majuscule.size();
    } else {
      sortie += texte[i];
      ++i;
    }
  }
  return sortie;
}

void nfd_minuscules_sans_accents(std::string_view texte, std::string& cible) {
  // Most words are plain ASCII: no decomposition, no mark, a one-byte mapping.
  if (unicode::est_ascii(texte)) {
    // Only A–Z change on this path, since ASCII text has no marks and NFD leaves it as it is.
    for (char c : texte) cible += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
    return;
  }
  const std::string decompose = unicode::nfd(texte);
  unicode::pour_chaque_caractere(decompose, [&](char32_t c, std::size_t, std::size_t) {
    if (!unicode::est_marque(c)) unicode::ajouter_minuscules(cible, c);
  });
}

}  // namespace pseudonymisation
