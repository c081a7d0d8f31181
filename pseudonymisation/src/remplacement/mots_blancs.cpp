/*
 * Splits a text into words at Unicode white space, keeping every other character's own UTF-8
 * bytes.
 */
#include "remplacement/mots_blancs.hpp"

#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

std::vector<std::string> mots_separes_par_blancs(std::string_view texte) {
  std::vector<std::string> mots;
  std::string courant;
  unicode::pour_chaque_caractere(texte, [&](char32_t c, std::size_t debut, std::size_t fin) {
    if (unicode::est_espace_blanc(c)) {
      // A run of white space produces no empty word. The moved-from string is cleared before it is
      // reused.
      if (!courant.empty()) mots.push_back(std::move(courant));
      courant.clear();
    } else {
      courant.append(texte.substr(debut, fin - debut));
    }
  });
  // The last word has no white space after it to flush it.
  if (!courant.empty()) mots.push_back(std::move(courant));
  return mots;
}

}  // namespace pseudonymisation
