#include "regex_fr/domaines.hpp"

#include <algorithm>

#include "unicode/ascii.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

bool est_tld_connu(std::string_view tld) {
  return std::find(TLD_CONNUS.begin(), TLD_CONNUS.end(), tld) != TLD_CONNUS.end();
}

bool est_tld_de_site(std::string_view tld) {
  return est_tld_connu(tld) ||
         std::find(TLD_SITES_SEULS.begin(), TLD_SITES_SEULS.end(), tld) != TLD_SITES_SEULS.end();
}

bool domaine_a_tld_connu(std::string_view nom) {
  const std::size_t point = nom.rfind('.');
  if (point == std::string_view::npos || point == 0 || point + 1 == nom.size()) return false;
  return est_tld_de_site(minuscules_ascii(nom.substr(point + 1)));
}

bool site_dans_texte(std::string_view mot, std::string_view suite) {
  if (!suite.empty() && suite.front() == '.') {
    // Only the letters after the dot and the character after them count: a
    // domain has at most six letters, so sixteen bytes hold both, and the
    // rest of a long text is not decoded for every name before a full stop.
    const std::u32string apres = en_points(suite.substr(1, 16));
    const std::string lettres = lettres_apres_point(apres);
    if (!lettres.empty() && est_tld_de_site(lettres)) {
      if (lettres.size() == apres.size()) return true;
      const char32_t suivant = apres[lettres.size()];
      if (!est_alphabetique(suivant) && !est_numerique(suivant)) return true;
    }
  }
  return domaine_a_tld_connu(mot);
}

std::string normaliser_hote(std::string_view hote) {
  std::string minuscules = en_minuscules(hote);
  if (minuscules.starts_with("www.")) minuscules.erase(0, 4);
  return minuscules;
}

}  // namespace pseudonymisation
