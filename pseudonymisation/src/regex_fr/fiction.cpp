/*
 * Recognises the program's own fictitious substitutes so that the residual scan does not report
 * them. Each kind is checked against its reserved range: telephone blocks, the example domains,
 * and IBAN, NIR and SIREN/SIRET numbers with zero prefixes and valid keys. tranche_fiction picks
 * the telephone block that a substitute for a given real number uses.
 */
#include "regex_fr/fiction.hpp"

#include <algorithm>
#include <string>

#include "regex_fr/controles.hpp"
#include "regex_fr/domaines.hpp"
#include "unicode/ascii.hpp"
#include "unicode/proprietes.hpp"

namespace pseudonymisation {

std::string_view tranche_fiction(std::string_view national) {
  // A number shorter than two characters gets the same block as numbers whose second digit is 6 or
  // 7.
  if (national.size() < 2) return TRANCHES_FICTION[5];
  // Chosen by the second national digit: "0612345678" gives '6' and the block "063998"; 8, 9 or
  // any other character gives "097475".
  switch (national[1]) {
    case '1': return TRANCHES_FICTION[0];
    case '2': return TRANCHES_FICTION[1];
    case '3': return TRANCHES_FICTION[2];
    case '4': return TRANCHES_FICTION[3];
    case '5': return TRANCHES_FICTION[4];
    case '6':
    case '7': return TRANCHES_FICTION[5];
    default: return TRANCHES_FICTION[6];
  }
}

namespace {

// Whether `texte` ends with `separateur` then `domaine`.
bool finit_par_domaine(std::string_view texte, std::string_view domaine, char separateur) {
  return texte.size() > domaine.size() && texte.ends_with(domaine) &&
         texte[texte.size() - domaine.size() - 1] == separateur;
}

}  // namespace

bool est_substitut_fictif(std::string_view surface, TypeMotif type) {
  switch (type) {
    case TypeMotif::Telephone: {
      // The first six national digits must be one of the blocks: "+33 1 99 00 12 34" gives
      // "0199001234", which starts with "019900".
      const std::string national = telephone_national(surface);
      return national.size() > 5 &&
             std::find(TRANCHES_FICTION.begin(), TRANCHES_FICTION.end(),
                       std::string_view(national).substr(0, 6)) != TRANCHES_FICTION.end();
    }
    case TypeMotif::Courriel: return finit_par_domaine(en_minuscules(surface), DOMAINE_COURRIEL_FICTIF, '@');
    case TypeMotif::Site: {
      const std::string hote = normaliser_hote(surface);
      return hote == DOMAINE_SITE_FICTIF || finit_par_domaine(hote, DOMAINE_SITE_FICTIF, '.');
    }
    case TypeMotif::Iban: {
      const std::string compact = compacter_iban(surface);
      // A 27-character French IBAN whose five characters after the country and check digits are
      // all zeros.
      return compact.size() == 27 && compact.starts_with("FR") && compact.substr(4, 5) == "00000";
    }
    case TypeMotif::Nir: {
      const std::string compact = compacter_nir(surface);
      // The key must also check, so a real-looking NIR that merely starts with "000" is still not
      // taken as a substitute.
      return compact.size() == 15 && compact.starts_with("000") && cle_nir_valide(compact);
    }
    case TypeMotif::Siret:
    case TypeMotif::Siren: {
      const std::string chiffres = chiffres_ascii(surface);
      // Nine or fourteen digits, starting with "000" and passing Luhn.
      return (chiffres.size() == 9 || chiffres.size() == 14) && chiffres.starts_with("000") &&
             luhn_valide(chiffres);
    }
  }
  // Reached only for a value outside the declared kinds.
  return false;
}

}  // namespace pseudonymisation
