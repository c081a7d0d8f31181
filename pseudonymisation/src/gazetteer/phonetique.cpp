#include "gazetteer/phonetique.hpp"

#include <array>
#include <bit>
#include <cstdint>

#include "unicode/ascii.hpp"

namespace pseudonymisation {

namespace {

struct Regle {
  std::string_view motif;
  std::string_view par;
};

// The upper-case G marks a hard g that the softening rules must leave alone.
constexpr std::array<Regle, 11> regles_consonnes = {{{"qu", "k"},
                                                     {"gue", "Ge"},
                                                     {"gui", "Gi"},
                                                     {"guy", "Gi"},
                                                     {"ck", "k"},
                                                     {"ce", "se"},
                                                     {"ci", "si"},
                                                     {"cy", "si"},
                                                     {"ge", "je"},
                                                     {"gi", "ji"},
                                                     {"gy", "ji"}}};

// The upper-case S stands for the sound of «ch».
constexpr std::array<Regle, 14> regles_groupes = {{{"sch", "S"},
                                                   {"eau", "o"},
                                                   {"pt", "t"},
                                                   {"ph", "f"},
                                                   {"th", "t"},
                                                   {"sh", "S"},
                                                   {"ch", "S"},
                                                   {"gn", "n"},
                                                   {"au", "o"},
                                                   {"oi", "wa"},
                                                   {"ou", "u"},
                                                   {"ai", "e"},
                                                   {"ei", "e"},
                                                   {"eu", "e"}}};

// For each pair of adjacent bytes, folded onto 32 x 32, the rules of a stage
// whose motif begins with it: one pass over a text tells which rules can occur
// (two pairs sharing an entry only make a rule searched for nothing).
using TableDesPaires = std::array<std::uint32_t, 32 * 32>;

constexpr std::size_t indice_paire(char premier, char second) {
  return ((static_cast<unsigned char>(premier) & 31U) << 5U) | (static_cast<unsigned char>(second) & 31U);
}

template <std::size_t N>
constexpr TableDesPaires table_des_paires(const std::array<Regle, N>& regles) {
  static_assert(N <= 32);
  TableDesPaires table{};
  for (std::size_t r = 0; r < N; ++r) table[indice_paire(regles[r].motif[0], regles[r].motif[1])] |= 1U << r;
  return table;
}

constexpr TableDesPaires paires_consonnes = table_des_paires(regles_consonnes);
constexpr TableDesPaires paires_groupes = table_des_paires(regles_groupes);

// The passes gathering pairs start from a byte 0 before the first letter.
constexpr bool rien_ne_commence_par_zero(const TableDesPaires& paires) {
  for (std::size_t second = 0; second < 32; ++second) {
    if (paires[indice_paire(0, static_cast<char>(second))] != 0) return false;
  }
  return true;
}
static_assert(rien_ne_commence_par_zero(paires_consonnes) && rien_ne_commence_par_zero(paires_groupes));

// Replacing in place needs every replacement no longer than its motif; the
// pairs a replacement creates are found only if it is not empty, and the pair
// table needs motifs of two letters at least.
template <std::size_t N>
constexpr bool ne_rallonge_pas(const std::array<Regle, N>& regles) {
  for (const Regle& regle : regles) {
    if (regle.par.empty() || regle.par.size() > regle.motif.size() || regle.motif.size() < 2) return false;
  }
  return true;
}
static_assert(ne_rallonge_pas(regles_consonnes) && ne_rallonge_pas(regles_groupes));

// The caller has checked that the motif fits before the end.
bool motif_en(const char* texte, std::string_view motif) {
  for (std::size_t k = 0; k < motif.size(); ++k) {
    if (texte[k] != motif[k]) return false;
  }
  return true;
}

// Every occurrence, left to right, without overlap and without rescanning what
// was inserted. The writing never passes the reading, since no replacement is
// longer than its motif.
// Returns the rules of `paires` beginning with a pair the replacements created:
// two letters left side by side were already so, every other pair has a
// replacement's letter on at least one side.
std::uint32_t remplacer_sur_place(char* texte, std::size_t& taille, const Regle& regle,
                                  const TableDesPaires& paires) {
  const std::string_view motif = regle.motif;
  const std::string_view par = regle.par;
  if (taille < motif.size()) return 0;
  const std::size_t dernier_debut = taille - motif.size();
  std::size_t lu = 0;
  while (lu <= dernier_debut && !motif_en(texte + lu, motif)) ++lu;
  if (lu > dernier_debut) return 0;
  std::uint32_t creees = 0;
  for (std::size_t k = 0; k + 1 < par.size(); ++k) creees |= paires[indice_paire(par[k], par[k + 1])];
  std::size_t ecrit = lu;
  while (lu <= dernier_debut) {
    if (motif_en(texte + lu, motif)) {
      if (ecrit > 0) creees |= paires[indice_paire(texte[ecrit - 1], par.front())];
      for (char c : par) texte[ecrit++] = c;
      lu += motif.size();
      if (lu < taille) creees |= paires[indice_paire(par.back(), texte[lu])];
    } else {
      texte[ecrit++] = texte[lu++];
    }
  }
  while (lu < taille) texte[ecrit++] = texte[lu++];
  taille = ecrit;
  return creees;
}

// Each rule in turn over the whole text, skipping those that cannot occur:
// `possibles` holds at least the rules whose first two letters are side by
// side in the text.
template <std::size_t N>
void appliquer_regles(char* texte, std::size_t& taille, std::uint32_t possibles,
                      const std::array<Regle, N>& regles, const TableDesPaires& paires) {
  while (possibles != 0) {
    const auto r = static_cast<std::size_t>(std::countr_zero(possibles));
    possibles |= remplacer_sur_place(texte, taille, regles[r], paires);
    possibles &= ~((std::uint32_t{2} << r) - 1U);
  }
}

bool empeche_la_nasale(char c) {
  switch (c) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
    case 'm':
    case 'n': return true;
    default: return false;
  }
}

struct Nasale {
  std::size_t longueur = 0;  // 0: none begins here
  char chiffre = 0;
};

// The patterns are «ain» «ein» «ean» «in» «un» «im» «an» «am» «en» «em» «on»
// «om», tried in this order; two beginning with the same vowel differ by their
// second letter, so at most one matches at a place.
Nasale nasale_en(const char* texte, std::size_t reste) {
  if (reste < 2) return {};
  const char suivante = texte[1];
  const bool puis_n = reste >= 3 && texte[2] == 'n';
  switch (texte[0]) {
    case 'a':
      if (suivante == 'i' && puis_n) return {3, '1'};
      if (suivante == 'n' || suivante == 'm') return {2, '2'};
      return {};
    case 'e':
      if (suivante == 'i' && puis_n) return {3, '1'};
      if (suivante == 'a' && puis_n) return {3, '2'};
      if (suivante == 'n' || suivante == 'm') return {2, '2'};
      return {};
    case 'i':
      if (suivante == 'n' || suivante == 'm') return {2, '1'};
      return {};
    case 'u':
      if (suivante == 'n') return {2, '1'};
      return {};
    case 'o':
      if (suivante == 'n' || suivante == 'm') return {2, '3'};
      return {};
    default: return {};
  }
}

// The first two letters of the patterns, folded like the pairs: most places
// of a text begin none and need no closer look.
constexpr std::array<std::uint32_t, 32> debuts_de_nasales = [] {
  constexpr std::string_view motifs[] = {"ain", "ein", "ean", "in", "un", "im",
                                         "an",  "am",  "en",  "em", "on", "om"};
  std::array<std::uint32_t, 32> table{};
  for (std::string_view motif : motifs) {
    table[static_cast<unsigned char>(motif[0]) & 31U] |= 1U << (static_cast<unsigned char>(motif[1]) & 31U);
  }
  return table;
}();

bool nasale_possible(char premiere, char seconde) {
  return ((debuts_de_nasales[static_cast<unsigned char>(premiere) & 31U] >>
           (static_cast<unsigned char>(seconde) & 31U)) &
          1U) != 0;
}

// A nasal vowel followed by a vowel, an m or an n is not one. In place: each
// pattern gives one digit. Returns the rules of `paires` beginning with a pair
// of the result.
std::uint32_t voyelles_nasales(char* texte, std::size_t& taille, const TableDesPaires& paires) {
  std::uint32_t possibles = 0;
  char precedente = 0;  // no motif begins with the byte 0
  std::size_t ecrit = 0;
  std::size_t lu = 0;
  while (lu < taille) {
    char c = texte[lu];
    std::size_t suivant = lu + 1;
    if (suivant < taille && nasale_possible(c, texte[suivant])) {
      const Nasale nasale = nasale_en(texte + lu, taille - lu);
      const std::size_t apres = lu + nasale.longueur;
      if (nasale.longueur != 0 && (apres >= taille || !empeche_la_nasale(texte[apres]))) {
        c = nasale.chiffre;
        suivant = apres;
      }
    }
    possibles |= paires[indice_paire(precedente, c)];
    precedente = c;
    texte[ecrit++] = c;
    lu = suivant;
  }
  taille = ecrit;
  return possibles;
}

// What the letter pass writes for each byte: nothing for «h», «ks» for «x».
struct Ecriture {
  char premier = 0;
  char second = 0;
  std::uint8_t longueur = 1;
};

constexpr std::array<Ecriture, 256> ecritures = [] {
  std::array<Ecriture, 256> table{};
  for (std::size_t octet = 0; octet < table.size(); ++octet) table[octet].premier = static_cast<char>(octet);
  table['h'] = {0, 0, 0};
  table['G'].premier = 'g';
  table['c'].premier = 'k';
  table['w'].premier = 'v';
  table['x'] = {'k', 's', 2};
  table['y'].premier = 'i';
  table['z'].premier = 's';
  return table;
}();

// Writes at most twice `taille` bytes. Both bytes of an entry are always
// written, the second one being overwritten next unless it belongs there.
std::size_t lettre_par_lettre(const char* texte, std::size_t taille, char* sortie) {
  std::size_t ecrit = 0;
  for (std::size_t i = 0; i < taille; ++i) {
    const Ecriture& e = ecritures[static_cast<unsigned char>(texte[i])];
    sortie[ecrit] = e.premier;
    sortie[ecrit + 1] = e.second;
    ecrit += e.longueur;
  }
  return ecrit;
}

constexpr std::array<std::uint8_t, 256> lettres_ascii = [] {
  std::array<std::uint8_t, 256> table{};
  for (std::size_t octet = 0; octet < table.size(); ++octet) {
    table[octet] = est_lettre_ascii(static_cast<char>(octet)) ? 1 : 0;
  }
  return table;
}();

bool est_finale_muette(char c) {
  return c == 'd' || c == 'e' || c == 's' || c == 't' || c == 'x' || c == 'z';
}

// `texte` holds `mot.size()` bytes and `sortie` twice as many. `mot` is read
// to its end before `cle` is written, so it may be a view of `cle`.
void calculer_cle(std::string_view mot, char* texte, char* sortie, std::string& cle) {
  std::size_t taille = 0;
  // The rules of the first stage that can occur, gathered as the letters are
  // taken; no motif begins with the byte 0.
  std::uint32_t consonnes_possibles = 0;
  char precedente = 0;
  for (std::size_t i = 0; i < mot.size();) {
    const char c = mot[i];
    // «œ» and «æ» in UTF-8; they sound like an e.
    if ((c == '\xC5' || c == '\xC3') && i + 1 < mot.size() &&
        ((c == '\xC5' && mot[i + 1] == '\x93') || (c == '\xC3' && mot[i + 1] == '\xA6'))) {
      consonnes_possibles |= paires_consonnes[indice_paire(precedente, 'e')];
      precedente = 'e';
      texte[taille++] = 'e';
      i += 2;
    } else {
      // Written in any case, kept only if it is a letter.
      const bool lettre = lettres_ascii[static_cast<unsigned char>(c)] != 0;
      consonnes_possibles |= lettre ? paires_consonnes[indice_paire(precedente, c)] : 0U;
      precedente = lettre ? c : precedente;
      texte[taille] = c;
      taille += lettre ? 1U : 0U;
      ++i;
    }
  }
  if (taille == 0) {
    cle.clear();
    return;
  }

  appliquer_regles(texte, taille, consonnes_possibles, regles_consonnes, paires_consonnes);
  const std::uint32_t groupes_possibles = voyelles_nasales(texte, taille, paires_groupes);
  appliquer_regles(texte, taille, groupes_possibles, regles_groupes, paires_groupes);
  std::size_t longueur = lettre_par_lettre(texte, taille, sortie);

  if (longueur >= 2 && sortie[longueur - 2] == 'e' && sortie[longueur - 1] == 'r') --longueur;
  while (longueur > 0 && est_finale_muette(sortie[longueur - 1])) --longueur;

  std::size_t reduite = 0;
  for (std::size_t i = 0; i < longueur; ++i) {
    if (reduite == 0 || sortie[reduite - 1] != sortie[i]) sortie[reduite++] = sortie[i];
  }
  if (reduite == 0) {
    // Everything was silent («sept», «haie»): the word keeps its own letters and digits.
    for (char c : mot) {
      if (est_lettre_ascii(c) || est_chiffre(c)) sortie[reduite++] = c;
    }
  }
  cle.assign(sortie, reduite);
}

// Longer arguments are worked on the heap.
constexpr std::size_t taille_sur_la_pile = 512;

}  // namespace

void ecrire_cle_phonetique(std::string_view mot, std::string& cle) {
  if (mot.size() <= taille_sur_la_pile) {
    std::array<char, taille_sur_la_pile> texte;
    std::array<char, 2 * taille_sur_la_pile> sortie;
    calculer_cle(mot, texte.data(), sortie.data(), cle);
  } else {
    std::string tas(3 * mot.size(), '\0');
    calculer_cle(mot, tas.data(), tas.data() + mot.size(), cle);
  }
}

std::string cle_phonetique(std::string_view mot) {
  std::string cle;
  ecrire_cle_phonetique(mot, cle);
  return cle;
}

}  // namespace pseudonymisation
