// Recognisers of the numeric identifiers: telephone, IBAN, SIREN/SIRET, NIR.
#include <algorithm>
#include <string>

#include "regex_fr/controles.hpp"
#include "regex_fr/reconnaisseurs.hpp"

namespace pseudonymisation {

GroupesDeChiffres groupes_de_chiffres(std::u32string_view t, std::size_t debut) {
  GroupesDeChiffres groupes;
  std::size_t i = debut;
  char32_t separateur = 0;
  while (true) {
    const std::size_t depart = i;
    while (i < t.size() && est_chiffre(t[i])) groupes.chiffres.push_back(static_cast<char>(t[i++]));
    groupes.longueurs.push_back(i - depart);
    if (i + 1 >= t.size()) break;
    const char32_t c = t[i];
    const bool est_separateur = c == U' ' || c == U'-' || c == U'.';
    if (!est_separateur || (separateur != 0 && c != separateur) || !est_chiffre(t[i + 1])) break;
    separateur = c;
    ++i;
  }
  groupes.fin = i;
  return groupes;
}

namespace {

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
  return comptes == attendus ? i : 0;
}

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
    if (q >= n) return p + 1;
  }
  if (!est_chiffre(t[q])) return p + 1;
  const GroupesDeChiffres groupes = groupes_de_chiffres(t, q);
  const std::string national =
      international && !groupes.chiffres.starts_with('0') ? "0" + groupes.chiffres : groupes.chiffres;
  const bool libre = !suivi_d_alphanumerique(t, groupes.fin);
  const bool debut_national = national.size() >= 2 && national[0] == '0' && national[1] != '0';
  if (libre && debut_national && national.size() == 10) {
    candidats.push_back({p, groupes.fin, TypeMotif::Telephone});
    return groupes.fin;
  }
  if (libre && debut_national && !international && national.size() >= 6 && national.size() <= 8 &&
      groupes.longueurs.size() >= 3 &&
      std::all_of(groupes.longueurs.begin(), groupes.longueurs.end(), [](std::size_t l) { return l == 2; })) {
    fragments.emplace_back(p, groupes.fin);
    return groupes.fin;
  }
  return std::max(p + 1, groupes.fin);
}

std::size_t iban_en(Caracteres t, std::size_t p, Candidats& candidats) {
  const std::size_t fin =
      fin_de_surface(t, p, 27, U" -", [](char32_t c) { return est_chiffre(c) || est_lettre_ascii(c); });
  if (fin == 0) return p + 1;
  const std::string compact = compacter_iban(en_ascii(t, p, fin));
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
  for (std::size_t fin_cle = i + 2; i < fin_cle; ++i) {
    if (i >= t.size() || !(est_chiffre(t[i]) || (t[i] >= U'A' && t[i] <= U'Z'))) return p + 1;
  }
  i = espace_facultative(i);
  if (i >= t.size() || !est_chiffre(t[i])) return p + 1;
  const GroupesDeChiffres groupes = groupes_de_chiffres(t, i);
  const bool disposition = groupes.longueurs == std::vector<std::size_t>{9} ||
                           groupes.longueurs == std::vector<std::size_t>{3, 3, 3};
  if (!disposition || !luhn_valide(groupes.chiffres) || suivi_d_alphanumerique(t, groupes.fin)) return p + 1;
  candidats.push_back({i, groupes.fin, TypeMotif::Siren});
  return groupes.fin;
}

constexpr bool commence_un_nir(char32_t c) {
  return c == U'1' || c == U'2' || c == U'3' || c == U'4' || c == U'7' || c == U'8';
}

std::size_t nir_en(Caracteres t, std::size_t p, Candidats& candidats) {
  const std::size_t fin = fin_de_surface(t, p, 15, U" -.", [](char32_t c) {
    return est_chiffre(c) || c == U'A' || c == U'B' || c == U'a' || c == U'b';
  });
  if (fin == 0) return p + 1;
  const std::string compact = compacter_nir(en_ascii(t, p, fin));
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
    if (debut_de_mot(t, p) && ouvre(p)) {
      p = essai(p);
    } else {
      ++p;
    }
  }
}

}  // namespace

void telephones(Caracteres t, Candidats& candidats, std::vector<Bornes>& fragments) {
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
