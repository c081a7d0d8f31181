// Recognisers of addresses: e-mail, site names and dotted IPv4 addresses.
#include <string>

#include "regex_fr/domaines.hpp"
#include "regex_fr/reconnaisseurs.hpp"
#include "unicode/ascii.hpp"

namespace pseudonymisation {

namespace {

constexpr std::size_t aucun = static_cast<std::size_t>(-1);

bool est_car_local(char32_t c) {
  return est_chiffre(c) || est_lettre_ascii(c) || c == U'%' || c == U'+' || c == U'-' || c == U'.' ||
         c == U'_' || est_alphabetique(c);
}

bool est_car_label(char32_t c) {
  return est_chiffre(c) || est_lettre_ascii(c) || c == U'-' || est_alphabetique(c);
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

}  // namespace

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
    if (est_car_label(t[i])) debut_run[i] = i > 0 && est_car_label(t[i - 1]) ? debut_run[i - 1] : i;
    if (t[i] != U'.' || i == 0 || !est_car_label(t[i - 1])) continue;
    const std::size_t s = debut_run[i - 1];
    if (t[s] == U'-' || t[i - 1] == U'-') continue;
    hote[i] = s > 0 && t[s - 1] == U'.' ? hote[s - 1] : s;
  }
  for (std::size_t point = 0; point + 1 < n; ++point) {
    if (t[point] != U'.') continue;
    std::size_t fin = point + 1;
    while (fin < n && est_lettre_ascii(t[fin])) ++fin;
    if (fin == point + 1 || !est_tld_de_site(minuscules_ascii(t.substr(point + 1, fin - point - 1))))
      continue;
    if (suivi_d_alphanumerique(t, fin)) continue;
    const std::size_t debut = hote[point];
    if (debut == aucun || (debut > 0 && t[debut - 1] == U'@')) continue;
    candidats.push_back({debut, fin, TypeMotif::Site});
  }
}

void sites_ipv4(Caracteres t, Candidats& candidats) {
  const std::size_t n = t.size();
  // End of the dotted address that starts at p, or `aucun`.
  const auto adresse_en = [&](std::size_t p) -> std::size_t {
    std::size_t i = p;
    for (int octet = 0; octet < 4; ++octet) {
      if (octet > 0) {
        if (!(i + 1 < n && t[i] == U'.')) return aucun;
        ++i;
      }
      unsigned valeur = 0;
      std::size_t longueur = 0;
      while (i < n && est_chiffre(t[i]) && longueur <= 3) {
        valeur = 10 * valeur + static_cast<unsigned>(t[i] - U'0');
        ++i;
        ++longueur;
      }
      if (longueur == 0 || longueur > 3 || valeur > 255) return aucun;
    }
    if (i < n && est_chiffre(t[i])) return aucun;
    if (i + 1 < n && t[i] == U'.' && est_chiffre(t[i + 1])) return aucun;
    return i;
  };
  std::size_t p = 0;
  while (p < n) {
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

}  // namespace pseudonymisation
