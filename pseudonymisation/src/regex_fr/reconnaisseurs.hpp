// The seven recognisers behind detecter_motifs. Each scans the classes of
// the text's characters from index 0 and appends its candidates; overlaps
// between candidates are settled afterwards.
//
// The recognisers compare ASCII characters one by one, and ask only two
// things of any other character: whether it is a letter, and whether it is
// a number of another script. So each character is read as one byte: itself
// when it is ASCII, else the class byte that answers both questions. Index i
// of that string is character i of the text, and a text costs one byte per
// character rather than four.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "regex_fr/motifs.hpp"
#include "unicode/ascii.hpp"
#include "unicode/proprietes.hpp"

namespace pseudonymisation {

using Caracteres = std::string_view;  // one class per character, see classes_des_caracteres
using Candidats = std::vector<MotifTrouve>;

// The classes of the characters beyond ASCII.
inline constexpr char LETTRE_NON_ASCII = '\x80';  // alphabetic
inline constexpr char NOMBRE_NON_ASCII = '\x81';  // numeric and not alphabetic
inline constexpr char AUTRE_NON_ASCII = '\x82';

// One class byte per code point of `texte`, a stray byte counting as one
// character (U+FFFD) as en_points reads it.
std::string classes_des_caracteres(std::string_view texte);

// est_alphanumerique asked of a class byte.
constexpr bool classe_alphanumerique(char c) {
  return est_chiffre(c) || est_lettre_ascii(c) || c == LETTRE_NON_ASCII || c == NOMBRE_NON_ASCII;
}

inline bool debut_de_mot(Caracteres t, std::size_t p) { return p == 0 || !classe_alphanumerique(t[p - 1]); }

inline bool suivi_d_alphanumerique(Caracteres t, std::size_t i) {
  return i < t.size() && classe_alphanumerique(t[i]);
}

// Runs of ASCII digits from `debut` (which holds a digit), joined by one kind
// of separator (space, "-" or "."): the first separator met fixes the kind.
// No identifier has more than fourteen digits or four groups: only that many
// are kept, beside the counts.
struct GroupesDeChiffres {
  static constexpr std::size_t gardes = 15;
  std::array<char, gardes> premiers_chiffres{};
  std::size_t nombre_de_chiffres = 0;
  std::array<std::size_t, 4> premieres_longueurs{};
  std::size_t nombre_de_groupes = 0;
  bool groupes_de_deux = true;  // every group holds two digits
  std::size_t fin = 0;          // index just after the last digit

  // The digits read, when there are no more than `gardes`.
  std::string_view chiffres() const {
    return {premiers_chiffres.data(), nombre_de_chiffres <= gardes ? nombre_de_chiffres : 0};
  }
  template <std::size_t N>
  bool disposition(const std::array<std::size_t, N>& longueurs) const {
    static_assert(N <= 4);
    return nombre_de_groupes == N &&
           std::equal(longueurs.begin(), longueurs.end(), premieres_longueurs.begin());
  }
};
GroupesDeChiffres groupes_de_chiffres(Caracteres t, std::size_t debut);

void telephones(Caracteres t, Candidats& candidats, std::vector<Bornes>& fragments);
void courriels(Caracteres t, Candidats& candidats);
void noms_de_sites(Caracteres t, Candidats& candidats);
void sites_ipv4(Caracteres t, Candidats& candidats);
void ibans(Caracteres t, Candidats& candidats);
void sirets_sirens(Caracteres t, Candidats& candidats);
void nirs(Caracteres t, Candidats& candidats);

}  // namespace pseudonymisation
