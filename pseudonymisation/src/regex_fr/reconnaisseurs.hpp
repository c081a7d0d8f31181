// The seven recognisers behind detecter_motifs. Each scans the whole
// character array from index 0 and appends its candidates; overlaps between
// candidates are settled afterwards.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "regex_fr/motifs.hpp"
#include "unicode/ascii.hpp"
#include "unicode/proprietes.hpp"

namespace pseudonymisation {

using Caracteres = std::u32string_view;
using Candidats = std::vector<MotifTrouve>;

inline bool est_alphanumerique(char32_t c) {
  return est_chiffre(c) || est_lettre_ascii(c) || est_alphabetique(c) || est_numerique(c);
}

inline bool debut_de_mot(Caracteres t, std::size_t p) { return p == 0 || !est_alphanumerique(t[p - 1]); }

inline bool suivi_d_alphanumerique(Caracteres t, std::size_t i) {
  return i < t.size() && est_alphanumerique(t[i]);
}

void telephones(Caracteres t, Candidats& candidats, std::vector<Bornes>& fragments);
void courriels(Caracteres t, Candidats& candidats);
void noms_de_sites(Caracteres t, Candidats& candidats);
void sites_ipv4(Caracteres t, Candidats& candidats);
void ibans(Caracteres t, Candidats& candidats);
void sirets_sirens(Caracteres t, Candidats& candidats);
void nirs(Caracteres t, Candidats& candidats);

}  // namespace pseudonymisation
