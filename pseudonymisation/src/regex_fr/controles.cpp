/*
 * Computes the check values of French identifiers: mod 97 for the IBAN, Luhn for SIREN and SIRET,
 * and 97 minus the value mod 97 for the NIR. It also builds the compact and national forms that
 * these checks and the substitute tests work on.
 */
#include "regex_fr/controles.hpp"

#include "unicode/ascii.hpp"

namespace pseudonymisation {

std::uint32_t cle_iban_mod97(std::string_view iban) {
  std::string tourne(iban);
  // Moves the four leading characters to the end, as the mod 97 check requires; a shorter text is
  // used without rotating.
  if (tourne.size() >= 4) tourne = std::string(iban.substr(4)) + std::string(iban.substr(0, 4));
  std::uint32_t reste = 0;
  for (const char c : tourne) {
    if (est_chiffre(c)) {
      // Each digit is folded into the remainder at once, so the number never has to be held whole
      // and stays below 32 bits.
      reste = (10 * reste + static_cast<std::uint32_t>(c - '0')) % 97;
      continue;
    }
    std::uint32_t valeur = 0;
    if (c >= 'A' && c <= 'Z') {
      valeur = static_cast<std::uint32_t>(c - 'A') + 10;
    } else if (c >= 'a' && c <= 'z') {
      valeur = static_cast<std::uint32_t>(c - 'a') + 10;
    } else {
      // Characters that are neither digits nor ASCII letters are skipped.
      continue;
    }
    // A letter stands for two digits (A is 10, Z is 35), folded one digit at a time: for 'B' (11)
    // with reste 0, first (0*10 + 1) % 97 = 1, then (1*10 + 1) % 97 = 11.
    reste = (10 * ((10 * reste + valeur / 10) % 97) + valeur % 10) % 97;
  }
  return reste;
}

bool luhn_valide(std::string_view chiffres) {
  if (chiffres.empty()) return false;
  unsigned somme = 0;
  bool double_ = false;
  // Works from the rightmost digit, doubling every second one; subtracting 9 adds the two digits
  // of the product, so 7 becomes 14 and then 5.
  for (auto it = chiffres.rbegin(); it != chiffres.rend(); ++it) {
    if (!est_chiffre(*it)) return false;
    unsigned d = static_cast<unsigned>(*it - '0');
    if (double_) {
      d *= 2;
      if (d > 9) d -= 9;
    }
    somme += d;
    double_ = !double_;
  }
  return somme % 10 == 0;
}

std::optional<std::uint64_t> valeur_nir(std::string_view nir) {
  if (nir.size() != 15) return std::nullopt;
  std::string corps;
  const std::string_view tete = nir.substr(0, 13);
  for (std::size_t i = 0; i < tete.size(); ++i) {
    // "2A" becomes "19" and "2B" becomes "18", two characters for two, so corps keeps thirteen
    // characters.
    if (tete[i] == '2' && i + 1 < tete.size() && (tete[i + 1] == 'A' || tete[i + 1] == 'B')) {
      corps += tete[i + 1] == 'A' ? "19" : "18";
      ++i;
    } else {
      corps.push_back(tete[i]);
    }
  }
  std::uint64_t valeur = 0;
  for (const char c : corps) {
    // Any other character that is not a digit makes the NIR valueless.
    if (!est_chiffre(c)) return std::nullopt;
    valeur = 10 * valeur + static_cast<std::uint64_t>(c - '0');
  }
  return valeur;
}

bool cle_nir_valide(std::string_view nir) {
  const auto valeur = valeur_nir(nir);
  // valeur_nir succeeds only on fifteen characters, so indexes 13 and 14 are in range when they
  // are read.
  if (!valeur || !est_chiffre(nir[13]) || !est_chiffre(nir[14])) return false;
  const auto cle = static_cast<std::uint64_t>((nir[13] - '0') * 10 + (nir[14] - '0'));
  // A value divisible by 97 requires the key 97.
  return cle == 97 - *valeur % 97;
}

std::string compacter_nir(std::string_view surface) { return chiffres_et_ab_majuscules(surface); }

std::string compacter_iban(std::string_view surface) { return alphanumeriques_majuscules(surface); }

std::string telephone_national(std::string_view surface) {
  const std::string chiffres = chiffres_ascii(surface);
  // Strips the prefix and adds a leading 0 unless one is already there, which covers "(0)": "+33
  // (0)6..." gives digits "330612...", and stripping "33" leaves "0612...".
  const auto apres_prefixe = [&](std::size_t longueur) {
    std::string reste = chiffres.substr(longueur);
    return reste.starts_with('0') ? reste : "0" + reste;
  };
  // "0033 6 12 34 56 78" gives digits "0033612345678", then "612345678", then "0612345678".
  if (chiffres.size() > 3 && chiffres.starts_with("0033")) return apres_prefixe(4);
  if (chiffres.size() < 2) return chiffres;
  // "33" is taken as the country code only after a leading "+", so a bare number starting with 33
  // is left as it is.
  if (chiffres.starts_with("33") && surface.starts_with('+')) return apres_prefixe(2);
  return chiffres;
}

}  // namespace pseudonymisation
