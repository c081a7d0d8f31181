/*
 * Draws the fictitious substitutes of phone numbers, NIRs, IBANs and SIRET/SIREN numbers, and
 * builds those of e-mail addresses and sites from a label. Each numeric kind first checks the real
 * surface, then starts a pseudo-random state from the folder's seed mixed with the real value. It
 * lets premier_libre draw candidates until the caller's set accepts a new one. The accepted bare
 * value, which carries a valid check key, is laid out like the surface by the matching
 * calquer_forme_ function. The e-mail and site substitutes use neither the draw nor the set.
 */
#include "regex_fr/substituts.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "modele/graine.hpp"
#include "regex_fr/calques.hpp"
#include "regex_fr/controles.hpp"
#include "regex_fr/fiction.hpp"
#include "unicode/ascii.hpp"
#include "unicode/proprietes.hpp"

namespace pseudonymisation {

namespace {

// Cap on candidates per substitute. The phone walk visits each of its 10,000 four-digit suffixes
// exactly once within this cap, so it fails only when all of them are taken.
constexpr int essais_maximum = 10'000;

char chiffre_tire(std::uint64_t& etat) { return static_cast<char>('0' + tirage_suivant(etat) % 10); }

// Builds candidates until one is new to `deja_attribues`; the set keeps it.
template <class Candidat>
Resultat<std::string> premier_libre(SubstitutsAttribues& deja_attribues, std::string_view epuise,
                                    Candidat candidat) {
  // A candidate already in the set is discarded and another one is built. After essais_maximum
  // refusals the draw fails with TirageImpossible and the `epuise` text.
  for (int essai = 0; essai < essais_maximum; ++essai) {
    std::string valeur = candidat();
    if (deja_attribues.insert(valeur).second) return valeur;
  }
  return echec(VarianteErreur::TirageImpossible, std::string(epuise));
}

// The real value that seeds the draw: the seed alone would give every value
// of a folder the same first candidate.
std::uint64_t etat_initial(std::uint64_t graine, std::string_view valeur) {
  return graine ^ fnv1a_64(valeur);
}

}  // namespace

Resultat<std::string> substitut_telephone(std::string_view surface, std::uint64_t graine,
                                          SubstitutsAttribues& deja_attribues) {
  // The last nine digits come from the candidate; the ones before stay. They
  // must be the prefix ("33", "0033") and zeros (of "(0)", of the national
  // form): any other would be a real digit of the number left in the copy.
  const std::string chiffres = chiffres_ascii(surface);
  // Example: "+33 6 12 34 56 78" has 11 digits, so garder is 2 and gardes is "33", which is
  // removed as the prefix. "0033 (0)6 12 34 56 78" has 14 digits, so gardes is "00330", left as
  // "0" once the prefix is removed.
  const std::size_t garder = chiffres.size() > 9 ? chiffres.size() - 9 : 0;
  std::string_view gardes = std::string_view(chiffres).substr(0, garder);
  if (surface.starts_with('+') && gardes.starts_with("33")) {
    gardes.remove_prefix(2);
  } else if (gardes.starts_with("0033")) {
    gardes.remove_prefix(4);
  }
  if (gardes.find_first_not_of('0') != std::string_view::npos) {
    return echec(VarianteErreur::DonneeInvalide,
                 fmt::format("surface téléphone de {} chiffres : des chiffres réels resteraient en clair",
                             chiffres.size()));
  }
  const std::string national = telephone_national(surface);
  const std::string_view tranche = tranche_fiction(national);
  std::uint64_t etat = etat_initial(graine, national);
  // The first candidate uses a drawn suffix, and each refused one moves to the next, wrapping from
  // 9999 to 0. Suffixes are zero-padded to four digits: n = 42 gives the block followed by "0042".
  std::uint64_t n = tirage_suivant(etat) % 10'000;
  bool premier = true;
  auto candidat =
      premier_libre(deja_attribues, "espace des substituts téléphone épuisé pour cette tranche fiction", [&] {
        if (!premier) n = (n + 1) % 10'000;
        premier = false;
        return fmt::format("{}{:04}", tranche, n);
      });
  if (!candidat) return candidat;
  // The set keeps the whole candidate, but its first character is dropped so the rest stands for
  // the digits after the `garder` kept ones.
  return calquer_forme_telephone(surface, garder, std::string_view(*candidat).substr(1));
}

Resultat<std::string> substitut_nir(std::string_view surface, std::uint64_t graine,
                                    SubstitutsAttribues& deja_attribues) {
  const std::string compact = compacter_nir(surface);
  if (compact.size() != 15) {
    return echec(VarianteErreur::DonneeInvalide,
                 fmt::format("surface NIR de longueur {}, attendu 15", compact.size()));
  }
  std::uint64_t etat = etat_initial(graine, compact);
  auto candidat = premier_libre(deja_attribues, "espace des substituts NIR épuisé pour ce dossier", [&] {
    std::string corps = "000";
    for (int i = 0; i < 10; ++i) corps.push_back(chiffre_tire(etat));
    const std::uint64_t valeur = std::stoull(corps);
    // Thirteen digits, then a key of 97 minus the body modulo 97, padded to two digits. Body
    // 0001234567890 leaves remainder 2, so its key is 95; a remainder of 0 gives 97.
    return fmt::format("{}{:02}", corps, 97 - valeur % 97);
  });
  if (!candidat) return candidat;
  return calquer_forme_nir(surface, *candidat);
}

Resultat<std::string> substitut_iban(std::string_view surface, std::uint64_t graine,
                                     SubstitutsAttribues& deja_attribues) {
  const std::string compact = compacter_iban(surface);
  // A longer surface would keep its last real characters in the copy.
  if (compact.size() > 27) {
    return echec(VarianteErreur::DonneeInvalide,
                 fmt::format("surface IBAN de longueur {}, attendu 27 au plus", compact.size()));
  }
  std::uint64_t etat = etat_initial(graine, compact);
  auto candidat = premier_libre(deja_attribues, "espace des substituts IBAN épuisé pour ce dossier", [&] {
    const std::uint64_t guichet = tirage_suivant(etat) % 100'000;
    const std::uint64_t compte = tirage_suivant(etat) % 100'000'000'000ULL;
    const std::uint64_t cle_rib = tirage_suivant(etat) % 100;
    // The BBAN has 23 characters: bank code 00000, a five-digit branch, an eleven-digit account
    // and two drawn digits. With "FR" and the check pair, the candidate has 27.
    const std::string bban = fmt::format("00000{:05}{:011}{:02}", guichet, compte, cle_rib);
    // Standard IBAN rule: the check pair is 98 minus the mod-97 key computed with "00" in its
    // place.
    return fmt::format("FR{:02}{}", 98 - cle_iban_mod97("FR00" + bban), bban);
  });
  if (!candidat) return candidat;
  return calquer_forme_iban(surface, *candidat);
}

Resultat<std::string> substitut_siret_siren(std::string_view surface, std::uint64_t graine,
                                            SubstitutsAttribues& deja_attribues) {
  const std::string chiffres = chiffres_ascii(surface);
  const std::size_t longueur = chiffres.size();
  if (longueur != 9 && longueur != 14) {
    return echec(VarianteErreur::DonneeInvalide,
                 fmt::format("surface SIRET/SIREN de longueur {}, attendu 9 ou 14", longueur));
  }
  std::uint64_t etat = etat_initial(graine, chiffres);
  auto candidat =
      premier_libre(deja_attribues, "espace des substituts SIRET/SIREN épuisé pour ce dossier", [&] {
        std::string corps = "000";
        while (corps.size() < longueur - 1) corps.push_back(chiffre_tire(etat));
        unsigned somme = 0;
        // Doubling starts at the body's last digit, because the check digit is appended to its
        // right. Body 00012345: the reversed digits 5,4,3,2,1 become 1,4,6,2,2, which sum to 15,
        // so the check digit is 5 and the result is 000123455.
        bool doubler = true;
        for (auto it = corps.rbegin(); it != corps.rend(); ++it) {
          unsigned d = static_cast<unsigned>(*it - '0');
          if (doubler) {
            d *= 2;
            if (d > 9) d -= 9;
          }
          somme += d;
          doubler = !doubler;
        }
        corps.push_back(static_cast<char>('0' + (10 - somme % 10) % 10));
        return corps;
      });
  if (!candidat) return candidat;
  return calquer_forme_siret(surface, *candidat);
}

std::string substitut_courriel(std::string_view label) {
  std::string local(rogner(label));
  std::replace(local.begin(), local.end(), ' ', '.');
  return fmt::format("{}@{}", local, DOMAINE_COURRIEL_FICTIF);
}

std::string substitut_site(std::string_view label, std::string_view surface) {
  std::string nom(rogner(label));
  std::replace_if(
      nom.begin(), nom.end(), [](char c) { return c == ' ' || c == '.'; }, '-');
  const auto debut = nom.find_first_not_of('-');
  // Leading and trailing hyphens are cut, since a host label cannot start or end with one. Inner
  // runs stay, so "A. B" gives "A--B". A label made only of separators leaves an empty name, which
  // becomes "site".
  nom = debut == std::string::npos ? "" : nom.substr(debut, nom.find_last_not_of('-') - debut + 1);
  if (nom.empty()) nom = "site";
  const bool www = minuscules_ascii(surface).starts_with("www.");
  return fmt::format("{}{}.{}", www ? "www." : "", nom, DOMAINE_SITE_FICTIF);
}

}  // namespace pseudonymisation
