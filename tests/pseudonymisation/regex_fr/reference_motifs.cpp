/*
 * Finds French identifiers in a text converted to code points. Each recogniser (telephones,
 * e-mails, site names, IPv4 addresses, IBANs, SIRET/SIREN, NIRs) appends candidate spans to one
 * shared vector, and the telephone one also records short digit fragments apart. Most recognisers
 * try only word starts through parcourir_debuts_de_mot, whose probe answers where scanning
 * resumes, and candidates may overlap freely. sans_chevauchement then keeps the longest spans,
 * breaking ties by the order in which detecter_motifs ran the recognisers, and returns them by
 * start; fragments bypass that filtering.
 */
#include "reference_motifs.hpp"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "regex_fr/controles.hpp"
#include "regex_fr/domaines.hpp"
#include "unicode/ascii.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation::reference {

namespace {

// Result of groupes_de_chiffres: all digits read, the length of each group in order, and the index
// just after the last digit, before any trailing separator.
struct GroupesDeChiffres {
  std::string chiffres;
  std::vector<std::size_t> longueurs;
  std::size_t fin = 0;
};

using Caracteres = std::u32string_view;
using Candidats = std::vector<MotifTrouve>;

inline bool debut_de_mot(Caracteres t, std::size_t p) { return p == 0 || !est_alphanumerique(t[p - 1]); }

inline bool suivi_d_alphanumerique(Caracteres t, std::size_t i) {
  return i < t.size() && est_alphanumerique(t[i]);
}

// Reads digit groups joined by single separators of one kind (space, "-" or "."), each followed by
// a digit; the first separator fixes the kind. For "06 12-34" it reads "06", " ", "12", stops at
// "-", giving chiffres "0612", longueurs {2, 2} and fin 5.
GroupesDeChiffres groupes_de_chiffres(std::u32string_view t, std::size_t debut) {
  GroupesDeChiffres groupes;
  std::size_t i = debut;
  char32_t separateur = 0;
  while (true) {
    const std::size_t depart = i;
    while (i < t.size() && est_chiffre(t[i])) groupes.chiffres.push_back(static_cast<char>(t[i++]));
    groupes.longueurs.push_back(i - depart);
    // Stops when no room remains for a separator plus a digit, so t[i + 1] below is in range.
    if (i + 1 >= t.size()) break;
    const char32_t c = t[i];
    const bool est_separateur = c == U' ' || c == U'-' || c == U'.';
    // A separator not followed by a digit stays outside the surface: fin is left on it.
    if (!est_separateur || (separateur != 0 && c != separateur) || !est_chiffre(t[i + 1])) break;
    separateur = c;
    ++i;
  }
  groupes.fin = i;
  return groupes;
}

// The characters [debut, fin), known to be ASCII, as a string.
std::string en_ascii(Caracteres t, std::size_t debut, std::size_t fin) {
  std::string sortie;
  sortie.reserve(fin - debut);
  for (std::size_t i = debut; i < fin; ++i) sortie.push_back(static_cast<char>(t[i]));
  return sortie;
}

// Walks from p over `attendus` characters accepted by `compte`, allowing one
// kind of separator among `separateurs`, each right after a counted
// character. Answers the end of the surface, or 0 when the walk fails.
template <class Compte>
std::size_t fin_de_surface(Caracteres t, std::size_t p, std::size_t attendus, std::u32string_view separateurs,
                           Compte compte) {
  std::size_t i = p;
  std::size_t comptes = 0;
  char32_t separateur = 0;
  bool apres_compte = false;
  // A separator is accepted only right after a counted character, so the surface can neither open
  // on one nor hold two in a row.
  while (i < t.size() && comptes < attendus) {
    const char32_t c = t[i];
    if (compte(c)) {
      ++comptes;
      apres_compte = true;
    } else if (apres_compte && separateurs.find(c) != std::u32string_view::npos &&
               (separateur == 0 || separateur == c)) {
      separateur = c;
      apres_compte = false;
    } else {
      return 0;
    }
    ++i;
  }
  // A text that ends before `attendus` characters are counted also fails with 0.
  return comptes == attendus ? i : 0;
}

// Matches a French number, national or after "+33", "0033" or "00 33" with an optional " (0)", and
// answers where the scan resumes. For "+33 6 12 34 56 78" the digits "612345678" get a leading
// "0", the national form has ten digits, and the span from "+" becomes a Telephone candidate.
std::size_t telephone_en(Caracteres t, std::size_t p, Candidats& candidats, std::vector<Bornes>& fragments) {
  const std::size_t n = t.size();
  bool international = false;
  std::size_t q = p;
  if (t[p] == U'0' && p + 1 < n && t[p + 1] == U'0') {
    std::size_t r = p + 2;
    if (r < n && t[r] == U' ') ++r;
    if (r + 1 < n && t[r] == U'3' && t[r + 1] == U'3') {
      international = true;
      q = r + 2;
    }
  } else if (t[p] == U'+') {
    // A "+" not followed by "33" is no number start here.
    if (!(p + 2 < n && t[p + 1] == U'3' && t[p + 2] == U'3')) return p + 1;
    international = true;
    q = p + 3;
  }
  if (international) {
    if (q < n && t[q] == U' ') ++q;
    if (q + 2 < n && t[q] == U'(' && t[q + 1] == U'0' && t[q + 2] == U')') {
      q += 3;
      if (q < n && t[q] == U' ') ++q;
    }
    // Guards the read of t[q] below when the prefix ends the text.
    if (q >= n) return p + 1;
  }
  if (!est_chiffre(t[q])) return p + 1;
  const GroupesDeChiffres groupes = groupes_de_chiffres(t, q);
  const std::string national =
      international && !groupes.chiffres.starts_with('0') ? "0" + groupes.chiffres : groupes.chiffres;
  const bool libre = !suivi_d_alphanumerique(t, groupes.fin);
  // The national form must be 0 then another digit; "00..." is not a national number.
  const bool debut_national = national.size() >= 2 && national[0] == '0' && national[1] != '0';
  if (libre && debut_national && national.size() == 10) {
    candidats.push_back({p, groupes.fin, TypeMotif::Telephone});
    return groupes.fin;
  }
  // Short domestic numbers, six to eight digits in at least three pairs such as "06 12 34", become
  // fragments, not candidates.
  if (libre && debut_national && !international && national.size() >= 6 && national.size() <= 8 &&
      groupes.longueurs.size() >= 3 &&
      std::all_of(groupes.longueurs.begin(), groupes.longueurs.end(), [](std::size_t l) { return l == 2; })) {
    fragments.emplace_back(p, groupes.fin);
    return groupes.fin;
  }
  // Skipping the digits read keeps their inner groups, which are word starts, from being tried
  // again.
  return std::max(p + 1, groupes.fin);
}

std::size_t iban_en(Caracteres t, std::size_t p, Candidats& candidats) {
  // Reads exactly 27 letters or digits; a longer run leaves an alphanumeric right after fin and is
  // refused below.
  const std::size_t fin =
      fin_de_surface(t, p, 27, U" -", [](char32_t c) { return est_chiffre(c) || est_lettre_ascii(c); });
  if (fin == 0) return p + 1;
  const std::string compact = compacter_iban(en_ascii(t, p, fin));
  // The compact form must be 27 characters, start with "FR" and give 1 under the mod-97 check.
  if (compact.size() == 27 && compact.starts_with("FR") && cle_iban_mod97(compact) == 1 &&
      !suivi_d_alphanumerique(t, fin)) {
    candidats.push_back({p, fin, TypeMotif::Iban});
    return fin;
  }
  return p + 1;
}

std::size_t siret_siren_en(Caracteres t, std::size_t p, Candidats& candidats) {
  const GroupesDeChiffres groupes = groupes_de_chiffres(t, p);
  const std::size_t suite = std::max(p + 1, groupes.fin);
  if (suivi_d_alphanumerique(t, groupes.fin)) return suite;
  const std::string& chiffres = groupes.chiffres;
  // Nine digits passing Luhn are a SIREN; fourteen digits are a SIRET when they pass Luhn or are
  // laid out 3-3-3-5, as in "732 829 320 00074".
  if (chiffres.size() == 9 && luhn_valide(chiffres)) {
    candidats.push_back({p, groupes.fin, TypeMotif::Siren});
    return groupes.fin;
  }
  const std::vector<std::size_t> groupes_siret = {3, 3, 3, 5};
  if (chiffres.size() == 14 && (luhn_valide(chiffres) || groupes.longueurs == groupes_siret)) {
    candidats.push_back({p, groupes.fin, TypeMotif::Siret});
    return groupes.fin;
  }
  return suite;
}

// An intra-community VAT number: "FR", a key of two digits or capital
// letters, then the company's SIREN, each part optionally after one space.
// The SIREN alone is the hit: the same nine digits must get the same
// substitute here as where they stand alone, while "FR" and the key stay.
std::size_t siren_de_tva_en(Caracteres t, std::size_t p, Candidats& candidats) {
  const auto espace_facultative = [&](std::size_t i) { return i < t.size() && t[i] == U' ' ? i + 1 : i; };
  std::size_t i = espace_facultative(p + 2);
  // Exactly two key characters, each a digit or capital letter; a lower-case key is refused.
  for (std::size_t fin_cle = i + 2; i < fin_cle; ++i) {
    if (i >= t.size() || !(est_chiffre(t[i]) || (t[i] >= U'A' && t[i] <= U'Z'))) return p + 1;
  }
  i = espace_facultative(i);
  if (i >= t.size() || !est_chiffre(t[i])) return p + 1;
  const GroupesDeChiffres groupes = groupes_de_chiffres(t, i);
  // Only nine joined digits or three groups of three are taken as the SIREN.
  const bool disposition = groupes.longueurs == std::vector<std::size_t>{9} ||
                           groupes.longueurs == std::vector<std::size_t>{3, 3, 3};
  if (!disposition || !luhn_valide(groupes.chiffres) || suivi_d_alphanumerique(t, groupes.fin)) return p + 1;
  // The hit starts at the SIREN, not at "FR".
  candidats.push_back({i, groupes.fin, TypeMotif::Siren});
  return groupes.fin;
}

constexpr bool commence_un_nir(char32_t c) {
  return c == U'1' || c == U'2' || c == U'3' || c == U'4' || c == U'7' || c == U'8';
}

std::size_t nir_en(Caracteres t, std::size_t p, Candidats& candidats) {
  // Fifteen digits or "A"/"B" in either case, with one kind of separator among space, "-" and ".".
  const std::size_t fin = fin_de_surface(t, p, 15, U" -.", [](char32_t c) {
    return est_chiffre(c) || c == U'A' || c == U'B' || c == U'a' || c == U'b';
  });
  if (fin == 0) return p + 1;
  const std::string compact = compacter_nir(en_ascii(t, p, fin));
  // The compact form from compacter_nir must keep 15 characters and an accepted first one.
  if (compact.size() != 15 || !commence_un_nir(static_cast<unsigned char>(compact[0]))) return p + 1;
  if (!cle_nir_valide(compact) || suivi_d_alphanumerique(t, fin)) return p + 1;
  candidats.push_back({p, fin, TypeMotif::Nir});
  return fin;
}

// IBANs and VAT numbers: "FR" in either case.
bool commence_par_fr(Caracteres t, std::size_t p) {
  return (t[p] == U'F' || t[p] == U'f') && p + 1 < t.size() && (t[p + 1] == U'R' || t[p + 1] == U'r');
}

// Calls `essai(p)` at every word start accepted by `ouvre`; `essai` answers
// where the scan resumes.
template <class Ouvre, class Essai>
void parcourir_debuts_de_mot(Caracteres t, Ouvre ouvre, Essai essai) {
  std::size_t p = 0;
  while (p < t.size()) {
    // Each probe used here returns more than p, so the scan always advances.
    if (debut_de_mot(t, p) && ouvre(p)) {
      p = essai(p);
    } else {
      ++p;
    }
  }
}

void telephones(Caracteres t, Candidats& candidats, std::vector<Bornes>& fragments) {
  // Every word start is tried; telephone_en itself turns away anything but "+" or a digit.
  parcourir_debuts_de_mot(
      t, [](std::size_t) { return true; },
      [&](std::size_t p) { return telephone_en(t, p, candidats, fragments); });
}

void ibans(Caracteres t, Candidats& candidats) {
  parcourir_debuts_de_mot(
      t, [&](std::size_t p) { return commence_par_fr(t, p); },
      [&](std::size_t p) { return iban_en(t, p, candidats); });
}

void sirets_sirens(Caracteres t, Candidats& candidats) {
  // Two passes: bare numbers, then SIRENs inside VAT numbers such as "FR 12 732829320", whose
  // digits the first pass reads as one eleven-digit run and refuses.
  parcourir_debuts_de_mot(
      t, [&](std::size_t p) { return est_chiffre(t[p]); },
      [&](std::size_t p) { return siret_siren_en(t, p, candidats); });
  parcourir_debuts_de_mot(
      t, [&](std::size_t p) { return commence_par_fr(t, p); },
      [&](std::size_t p) { return siren_de_tva_en(t, p, candidats); });
}

void nirs(Caracteres t, Candidats& candidats) {
  parcourir_debuts_de_mot(
      t, [&](std::size_t p) { return commence_un_nir(t[p]); },
      [&](std::size_t p) { return nir_en(t, p, candidats); });
}

// Sentinel meaning no position.
constexpr std::size_t aucun = static_cast<std::size_t>(-1);

// Characters allowed in an e-mail local part, non-ASCII letters included.
bool est_car_local(char32_t c) {
  return est_chiffre(c) || est_lettre_ascii(c) || c == U'%' || c == U'+' || c == U'-' || c == U'.' ||
         c == U'_' || est_alphabetique(c);
}

// Characters of a domain label; unlike in noms_de_sites, a label may start or end with "-" here.
bool est_car_label(char32_t c) {
  return est_chiffre(c) || est_lettre_ascii(c) || c == U'-' || est_alphabetique(c);
}

// End of the domain that starts at `debut`, with the bounds of its last
// label, or `aucun` when there is no domain of two labels or more.
struct Domaine {
  std::size_t fin = aucun;
  std::size_t debut_dernier = 0;
};

// Walks labels separated by single dots. An empty label before a dot gives no domain, and a dot
// not followed by a label character ends the domain before it: for "b.fr." fin is on the last dot
// and debut_dernier on "f".
Domaine domaine_depuis(Caracteres t, std::size_t debut) {
  const std::size_t n = t.size();
  std::size_t labels = 0;
  std::size_t debut_label = debut;
  std::size_t debut_dernier = debut;
  std::size_t i = debut;
  while (true) {
    if (i < n && est_car_label(t[i])) {
      ++i;
      continue;
    }
    const bool label_vide = i == debut_label;
    if (i < n && t[i] == U'.') {
      if (label_vide) return {};
      ++labels;
      debut_dernier = debut_label;
      if (i + 1 < n && est_car_label(t[i + 1])) {
        debut_label = ++i;
        continue;
      }
      break;
    }
    if (!label_vide) {
      ++labels;
      debut_dernier = debut_label;
    }
    break;
  }
  if (labels < 2) return {};
  return {i, debut_dernier};
}

// For each "@", extends the local part leftwards and the domain rightwards; a hit needs a
// non-empty local part, two labels or more and a known last label after ASCII lower-casing. Each
// "@" is tried on its own, and overlaps are settled later.
void courriels(Caracteres t, Candidats& candidats) {
  for (std::size_t arobase = 0; arobase < t.size(); ++arobase) {
    if (t[arobase] != U'@') continue;
    std::size_t debut = arobase;
    while (debut > 0 && est_car_local(t[debut - 1])) --debut;
    if (debut == arobase) continue;
    const Domaine domaine = domaine_depuis(t, arobase + 1);
    if (domaine.fin == aucun) continue;
    const auto tld = t.substr(domaine.debut_dernier, domaine.fin - domaine.debut_dernier);
    if (!est_tld_connu(minuscules_ascii(tld))) continue;
    candidats.push_back({debut, domaine.fin, TypeMotif::Courriel});
  }
}

void noms_de_sites(Caracteres t, Candidats& candidats) {
  const std::size_t n = t.size();
  // debut_run[i]: first index of the run of label characters that ends at i.
  // hote[d]: for a "." at d, where the host whose labels end at d begins, or
  // `aucun` when a label of the chain is empty or starts or ends with "-".
  // Both are filled left to right so that each chain of labels is walked once.
  std::vector<std::size_t> debut_run(n, 0);
  std::vector<std::size_t> hote(n, aucun);
  for (std::size_t i = 0; i < n; ++i) {
    // debut_run is read only at label characters, so the 0 left elsewhere is never used.
    if (est_car_label(t[i])) debut_run[i] = i > 0 && est_car_label(t[i - 1]) ? debut_run[i - 1] : i;
    if (t[i] != U'.' || i == 0 || !est_car_label(t[i - 1])) continue;
    const std::size_t s = debut_run[i - 1];
    // A label starting or ending with "-" leaves hote[i] at aucun.
    if (t[s] == U'-' || t[i - 1] == U'-') continue;
    hote[i] = s > 0 && t[s - 1] == U'.' ? hote[s - 1] : s;
  }
  for (std::size_t point = 0; point + 1 < n; ++point) {
    if (t[point] != U'.') continue;
    std::size_t fin = point + 1;
    while (fin < n && est_lettre_ascii(t[fin])) ++fin;
    // The suffix after each dot is its ASCII letters only; it must be a site TLD and must not run
    // on into a letter or digit.
    if (fin == point + 1 || !est_tld_de_site(minuscules_ascii(t.substr(point + 1, fin - point - 1))))
      continue;
    if (suivi_d_alphanumerique(t, fin)) continue;
    const std::size_t debut = hote[point];
    // A host right after "@" is an e-mail domain, left to courriels.
    if (debut == aucun || (debut > 0 && t[debut - 1] == U'@')) continue;
    candidats.push_back({debut, fin, TypeMotif::Site});
  }
}

void sites_ipv4(Caracteres t, Candidats& candidats) {
  const std::size_t n = t.size();
  // End of the dotted address that starts at p, or `aucun`.
  const auto adresse_en = [&](std::size_t p) -> std::size_t {
    std::size_t i = p;
    // Four octets of one to three digits, each at most 255, joined by dots.
    for (int octet = 0; octet < 4; ++octet) {
      if (octet > 0) {
        if (!(i + 1 < n && t[i] == U'.')) return aucun;
        ++i;
      }
      unsigned valeur = 0;
      std::size_t longueur = 0;
      // Reading up to a fourth digit lets "1234.1.1.1" be refused by the length test below.
      while (i < n && est_chiffre(t[i]) && longueur <= 3) {
        valeur = 10 * valeur + static_cast<unsigned>(t[i] - U'0');
        ++i;
        ++longueur;
      }
      if (longueur == 0 || longueur > 3 || valeur > 255) return aucun;
    }
    if (i < n && est_chiffre(t[i])) return aucun;
    // A fifth dotted number, as in "1.2.3.4.5", refuses the whole address.
    if (i + 1 < n && t[i] == U'.' && est_chiffre(t[i + 1])) return aucun;
    return i;
  };
  std::size_t p = 0;
  while (p < n) {
    // An address may not continue a word, a dotted number or an e-mail domain.
    const bool ouvre = est_chiffre(t[p]) &&
                       (p == 0 || !(est_alphanumerique(t[p - 1]) || t[p - 1] == U'.' || t[p - 1] == U'@'));
    const std::size_t fin = ouvre ? adresse_en(p) : aucun;
    if (fin == aucun) {
      ++p;
    } else {
      candidats.push_back({p, fin, TypeMotif::Site});
      p = fin;
    }
  }
}

// Longest candidates first; among equal spans the recognisers' order
// (telephone first, NIR last) decides, hence the stable sort.
std::vector<MotifTrouve> sans_chevauchement(std::vector<MotifTrouve> candidats) {
  std::stable_sort(candidats.begin(), candidats.end(), [](const MotifTrouve& a, const MotifTrouve& b) {
    const auto la = a.fin - a.debut;
    const auto lb = b.fin - b.debut;
    // Among equal lengths, earlier starts come first.
    return la != lb ? la > lb : a.debut < b.debut;
  });
  // Kept spans by start; being disjoint, only the neighbours of a new span
  // can overlap it.
  std::map<std::uint64_t, MotifTrouve> gardes;
  for (const MotifTrouve& candidat : candidats) {
    // lower_bound gives the first kept span starting at or after the candidate, and an equal start
    // always overlaps. With [0,14) kept, a candidate [3,12) finds no later span, but its
    // predecessor ends at 14 > 3, so it is dropped.
    const auto apres = gardes.lower_bound(candidat.debut);
    if (apres != gardes.end() && apres->second.debut < candidat.fin) continue;
    if (apres != gardes.begin() && std::prev(apres)->second.fin > candidat.debut) continue;
    gardes.emplace(candidat.debut, candidat);
  }
  std::vector<MotifTrouve> motifs;
  motifs.reserve(gardes.size());
  // Map order returns the kept spans by start.
  for (const auto& [debut, motif] : gardes) motifs.push_back(motif);
  return motifs;
}

}  // namespace

MotifsTrouves detecter_motifs(std::string_view texte) {
  // All positions below, and in the result, are indices into these code points.
  const std::u32string caracteres = en_points(texte);
  MotifsTrouves trouves;
  std::vector<MotifTrouve> candidats;
  // The order of these calls is the tie order of sans_chevauchement; fragments go straight into
  // the result without overlap filtering.
  telephones(caracteres, candidats, trouves.fragments);
  courriels(caracteres, candidats);
  noms_de_sites(caracteres, candidats);
  sites_ipv4(caracteres, candidats);
  ibans(caracteres, candidats);
  sirets_sirens(caracteres, candidats);
  nirs(caracteres, candidats);
  trouves.motifs = sans_chevauchement(std::move(candidats));
  return trouves;
}

}  // namespace pseudonymisation::reference
