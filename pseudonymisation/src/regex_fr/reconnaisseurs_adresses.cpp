// Recognisers of addresses: e-mail, site names and dotted IPv4 addresses.
#include <array>
#include <string>

#include "regex_fr/domaines.hpp"
#include "regex_fr/reconnaisseurs.hpp"
#include "unicode/ascii.hpp"

namespace pseudonymisation {

namespace {

constexpr std::size_t aucun = static_cast<std::size_t>(-1);

bool est_car_local(char c) {
  return est_chiffre(c) || est_lettre_ascii(c) || c == '%' || c == '+' || c == '-' || c == '.' || c == '_' ||
         c == LETTRE_NON_ASCII;
}

bool est_car_label(char c) {
  return est_chiffre(c) || est_lettre_ascii(c) || c == '-' || c == LETTRE_NON_ASCII;
}

// Whether [debut, fin), ASCII-lower-cased, is a top-level domain that
// `connu` accepts; none is longer than the buffer.
template <class Connu>
bool tld_en(Caracteres t, std::size_t debut, std::size_t fin, Connu connu) {
  std::array<char, 8> minuscules;
  if (fin - debut > minuscules.size()) return false;
  for (std::size_t i = debut; i < fin; ++i) minuscules[i - debut] = minuscule_ascii(t[i]);
  return connu(std::string_view(minuscules.data(), fin - debut));
}

// End of the domain that starts at `debut`, with the bounds of its last
// label, or `aucun` when there is no domain of two labels or more.
struct Domaine {
  std::size_t fin = aucun;
  std::size_t debut_dernier = 0;
};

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
    if (i < n && t[i] == '.') {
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

}  // namespace

void courriels(Caracteres t, Candidats& candidats) {
  for (std::size_t arobase = t.find('@'); arobase != Caracteres::npos; arobase = t.find('@', arobase + 1)) {
    std::size_t debut = arobase;
    while (debut > 0 && est_car_local(t[debut - 1])) --debut;
    if (debut == arobase) continue;
    const Domaine domaine = domaine_depuis(t, arobase + 1);
    if (domaine.fin == aucun) continue;
    if (!tld_en(t, domaine.debut_dernier, domaine.fin, est_tld_connu)) continue;
    candidats.push_back({debut, domaine.fin, TypeMotif::Courriel});
  }
}

void noms_de_sites(Caracteres t, Candidats& candidats) {
  const std::size_t n = t.size();
  // For a "." at d, the host whose labels end at d begins at hote(d), or
  // nowhere when a label of the chain is empty or starts or ends with "-".
  // Labels hold no ".", so the one before the label of d is the last one
  // met: only its host is kept, and each label is walked once.
  std::size_t hote_du_dernier_point = aucun;
  for (std::size_t point = t.find('.'); point != Caracteres::npos; point = t.find('.', point + 1)) {
    std::size_t hote = aucun;
    if (point > 0 && est_car_label(t[point - 1])) {
      std::size_t debut = point - 1;
      while (debut > 0 && est_car_label(t[debut - 1])) --debut;
      if (t[debut] != '-' && t[point - 1] != '-') {
        hote = debut > 0 && t[debut - 1] == '.' ? hote_du_dernier_point : debut;
      }
    }
    hote_du_dernier_point = hote;

    if (point + 1 >= n) break;
    std::size_t fin = point + 1;
    while (fin < n && est_lettre_ascii(t[fin])) ++fin;
    if (fin == point + 1 || !tld_en(t, point + 1, fin, est_tld_de_site)) continue;
    if (suivi_d_alphanumerique(t, fin)) continue;
    if (hote == aucun || (hote > 0 && t[hote - 1] == '@')) continue;
    candidats.push_back({hote, fin, TypeMotif::Site});
  }
}

void sites_ipv4(Caracteres t, Candidats& candidats) {
  const std::size_t n = t.size();
  // End of the dotted address that starts at p, or `aucun`.
  const auto adresse_en = [&](std::size_t p) -> std::size_t {
    std::size_t i = p;
    for (int octet = 0; octet < 4; ++octet) {
      if (octet > 0) {
        if (!(i + 1 < n && t[i] == '.')) return aucun;
        ++i;
      }
      unsigned valeur = 0;
      std::size_t longueur = 0;
      while (i < n && est_chiffre(t[i]) && longueur <= 3) {
        valeur = 10 * valeur + static_cast<unsigned>(t[i] - '0');
        ++i;
        ++longueur;
      }
      if (longueur == 0 || longueur > 3 || valeur > 255) return aucun;
    }
    if (i < n && est_chiffre(t[i])) return aucun;
    if (i + 1 < n && t[i] == '.' && est_chiffre(t[i + 1])) return aucun;
    return i;
  };
  std::size_t p = 0;
  while (p < n) {
    const bool ouvre = est_chiffre(t[p]) &&
                       (p == 0 || !(classe_alphanumerique(t[p - 1]) || t[p - 1] == '.' || t[p - 1] == '@'));
    const std::size_t fin = ouvre ? adresse_en(p) : aucun;
    if (fin == aucun) {
      ++p;
    } else {
      candidats.push_back({p, fin, TypeMotif::Site});
      p = fin;
    }
  }
}

}  // namespace pseudonymisation
