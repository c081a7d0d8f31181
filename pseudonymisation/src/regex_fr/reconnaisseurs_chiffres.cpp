// Recognisers of the numeric identifiers: telephone, IBAN, SIREN/SIRET, NIR.
#include <algorithm>
#include <array>
#include <string>

#include "regex_fr/controles.hpp"
#include "regex_fr/reconnaisseurs.hpp"

namespace pseudonymisation {

GroupesDeChiffres groupes_de_chiffres(Caracteres t, std::size_t debut) {
  GroupesDeChiffres groupes;
  std::size_t i = debut;
  char separateur = 0;
  while (true) {
    const std::size_t depart = i;
    for (; i < t.size() && est_chiffre(t[i]); ++i) {
      if (groupes.nombre_de_chiffres < GroupesDeChiffres::gardes) {
        groupes.premiers_chiffres[groupes.nombre_de_chiffres] = t[i];
      }
      ++groupes.nombre_de_chiffres;
    }
    const std::size_t longueur = i - depart;
    if (groupes.nombre_de_groupes < groupes.premieres_longueurs.size()) {
      groupes.premieres_longueurs[groupes.nombre_de_groupes] = longueur;
    }
    ++groupes.nombre_de_groupes;
    groupes.groupes_de_deux = groupes.groupes_de_deux && longueur == 2;
    if (i + 1 >= t.size()) break;
    const char c = t[i];
    const bool est_separateur = c == ' ' || c == '-' || c == '.';
    if (!est_separateur || (separateur != 0 && c != separateur) || !est_chiffre(t[i + 1])) break;
    separateur = c;
    ++i;
  }
  groupes.fin = i;
  return groupes;
}

namespace {

// The digits and letters of the surface [debut, fin), upper-cased, as many
// as `tampon` holds: the compact form of an IBAN or a NIR whose surface
// fin_de_surface has walked (only those and separators).
template <std::size_t N>
std::string_view compacter(Caracteres t, std::size_t debut, std::size_t fin, std::array<char, N>& tampon) {
  std::size_t n = 0;
  for (std::size_t i = debut; i < fin && n < N; ++i) {
    if (est_chiffre(t[i]) || est_lettre_ascii(t[i])) tampon[n++] = majuscule_ascii(t[i]);
  }
  return {tampon.data(), n};
}

// Walks from p over `attendus` characters accepted by `compte`, allowing one
// kind of separator among `separateurs`, each right after a counted
// character. Answers the end of the surface, or 0 when the walk fails.
template <class Compte>
std::size_t fin_de_surface(Caracteres t, std::size_t p, std::size_t attendus, std::string_view separateurs,
                           Compte compte) {
  std::size_t i = p;
  std::size_t comptes = 0;
  char separateur = 0;
  bool apres_compte = false;
  while (i < t.size() && comptes < attendus) {
    const char c = t[i];
    if (compte(c)) {
      ++comptes;
      apres_compte = true;
    } else if (apres_compte && separateurs.find(c) != std::string_view::npos &&
               (separateur == 0 || separateur == c)) {
      separateur = c;
      apres_compte = false;
    } else {
      return 0;
    }
    ++i;
  }
  return comptes == attendus ? i : 0;
}

std::size_t telephone_en(Caracteres t, std::size_t p, Candidats& candidats, std::vector<Bornes>& fragments) {
  const std::size_t n = t.size();
  bool international = false;
  std::size_t q = p;
  if (t[p] == '0' && p + 1 < n && t[p + 1] == '0') {
    std::size_t r = p + 2;
    if (r < n && t[r] == ' ') ++r;
    if (r + 1 < n && t[r] == '3' && t[r + 1] == '3') {
      international = true;
      q = r + 2;
    }
  } else if (t[p] == '+') {
    if (!(p + 2 < n && t[p + 1] == '3' && t[p + 2] == '3')) return p + 1;
    international = true;
    q = p + 3;
  }
  if (international) {
    if (q < n && t[q] == ' ') ++q;
    if (q + 2 < n && t[q] == '(' && t[q + 1] == '0' && t[q + 2] == ')') {
      q += 3;
      if (q < n && t[q] == ' ') ++q;
    }
    if (q >= n) return p + 1;
  }
  if (!est_chiffre(t[q])) return p + 1;
  const GroupesDeChiffres groupes = groupes_de_chiffres(t, q);
  // The national form puts a 0 before an international number's digits
  // when they lack one: it then starts with 0 and a digit other than 0.
  const char* const chiffres = groupes.premiers_chiffres.data();
  const bool zero_ajoute = international && chiffres[0] != '0';
  const std::size_t national = groupes.nombre_de_chiffres + (zero_ajoute ? 1 : 0);
  const bool libre = !suivi_d_alphanumerique(t, groupes.fin);
  const bool debut_national =
      zero_ajoute || (groupes.nombre_de_chiffres >= 2 && chiffres[0] == '0' && chiffres[1] != '0');
  if (libre && debut_national && national == 10) {
    candidats.push_back({p, groupes.fin, TypeMotif::Telephone});
    return groupes.fin;
  }
  if (libre && debut_national && !international && national >= 6 && national <= 8 &&
      groupes.nombre_de_groupes >= 3 && groupes.groupes_de_deux) {
    fragments.emplace_back(p, groupes.fin);
    return groupes.fin;
  }
  return std::max(p + 1, groupes.fin);
}

std::size_t iban_en(Caracteres t, std::size_t p, Candidats& candidats) {
  const std::size_t fin =
      fin_de_surface(t, p, 27, " -", [](char c) { return est_chiffre(c) || est_lettre_ascii(c); });
  if (fin == 0) return p + 1;
  std::array<char, 27> tampon;
  const std::string_view compact = compacter(t, p, fin, tampon);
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
  const std::string_view chiffres = groupes.chiffres();
  if (chiffres.size() == 9 && luhn_valide(chiffres)) {
    candidats.push_back({p, groupes.fin, TypeMotif::Siren});
    return groupes.fin;
  }
  if (chiffres.size() == 14 &&
      (luhn_valide(chiffres) || groupes.disposition(std::array<std::size_t, 4>{3, 3, 3, 5}))) {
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
  const auto espace_facultative = [&](std::size_t i) { return i < t.size() && t[i] == ' ' ? i + 1 : i; };
  std::size_t i = espace_facultative(p + 2);
  for (std::size_t fin_cle = i + 2; i < fin_cle; ++i) {
    if (i >= t.size() || !(est_chiffre(t[i]) || (t[i] >= 'A' && t[i] <= 'Z'))) return p + 1;
  }
  i = espace_facultative(i);
  if (i >= t.size() || !est_chiffre(t[i])) return p + 1;
  const GroupesDeChiffres groupes = groupes_de_chiffres(t, i);
  const bool disposition = groupes.disposition(std::array<std::size_t, 1>{9}) ||
                           groupes.disposition(std::array<std::size_t, 3>{3, 3, 3});
  if (!disposition || !luhn_valide(groupes.chiffres()) || suivi_d_alphanumerique(t, groupes.fin))
    return p + 1;
  candidats.push_back({i, groupes.fin, TypeMotif::Siren});
  return groupes.fin;
}

constexpr bool commence_un_nir(char c) {
  return c == '1' || c == '2' || c == '3' || c == '4' || c == '7' || c == '8';
}

std::size_t nir_en(Caracteres t, std::size_t p, Candidats& candidats) {
  const std::size_t fin = fin_de_surface(
      t, p, 15, " -.", [](char c) { return est_chiffre(c) || c == 'A' || c == 'B' || c == 'a' || c == 'b'; });
  if (fin == 0) return p + 1;
  std::array<char, 15> tampon;
  const std::string_view compact = compacter(t, p, fin, tampon);
  if (compact.size() != 15 || !commence_un_nir(compact[0])) return p + 1;
  if (!cle_nir_valide(compact) || suivi_d_alphanumerique(t, fin)) return p + 1;
  candidats.push_back({p, fin, TypeMotif::Nir});
  return fin;
}

// IBANs and VAT numbers: "FR" in either case.
bool commence_par_fr(Caracteres t, std::size_t p) {
  return (t[p] == 'F' || t[p] == 'f') && p + 1 < t.size() && (t[p + 1] == 'R' || t[p + 1] == 'r');
}

// Calls `essai(p)` at every word start accepted by `ouvre`; `essai` answers
// where the scan resumes.
// The first character is tested before the one in front of it.
template <class Ouvre, class Essai>
void parcourir_debuts_de_mot(Caracteres t, Ouvre ouvre, Essai essai) {
  std::size_t p = 0;
  while (p < t.size()) {
    if (ouvre(p) && debut_de_mot(t, p)) {
      p = essai(p);
    } else {
      ++p;
    }
  }
}

}  // namespace

void telephones(Caracteres t, Candidats& candidats, std::vector<Bornes>& fragments) {
  // Anywhere else telephone_en answers p + 1 at once.
  parcourir_debuts_de_mot(
      t, [&](std::size_t p) { return est_chiffre(t[p]) || t[p] == '+'; },
      [&](std::size_t p) { return telephone_en(t, p, candidats, fragments); });
}

void ibans(Caracteres t, Candidats& candidats) {
  parcourir_debuts_de_mot(
      t, [&](std::size_t p) { return commence_par_fr(t, p); },
      [&](std::size_t p) { return iban_en(t, p, candidats); });
}

void sirets_sirens(Caracteres t, Candidats& candidats) {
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

}  // namespace pseudonymisation
