#include "reference_phonetique.hpp"

#include <array>
#include <cstdint>
#include <utility>

namespace pseudonymisation::reference {

namespace {

using Regle = std::pair<std::string_view, std::string_view>;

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

constexpr std::array<Regle, 12> regles_nasales = {{{"ain", "1"},
                                                   {"ein", "1"},
                                                   {"ean", "2"},
                                                   {"in", "1"},
                                                   {"un", "1"},
                                                   {"im", "1"},
                                                   {"an", "2"},
                                                   {"am", "2"},
                                                   {"en", "2"},
                                                   {"em", "2"},
                                                   {"on", "3"},
                                                   {"om", "3"}}};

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

// Keys are a few letters long and the patterns two or three: a plain loop
// beats the library's search, which this function runs 25 times per key.
bool motif_en(std::string_view texte, std::size_t i, std::string_view motif) {
  if (i + motif.size() > texte.size()) return false;
  for (std::size_t k = 0; k < motif.size(); ++k) {
    if (texte[i + k] != motif[k]) return false;
  }
  return true;
}

std::size_t chercher_motif(std::string_view texte, std::string_view motif, std::size_t depuis) {
  for (std::size_t i = depuis; i + motif.size() <= texte.size(); ++i) {
    if (motif_en(texte, i, motif)) return i;
  }
  return std::string_view::npos;
}

// Every occurrence, left to right, without overlap and without rescanning
// what was inserted.
// Returns whether anything was replaced.
bool remplacer_partout(std::string& texte, std::string_view motif, std::string_view par) {
  std::size_t trouve = chercher_motif(texte, motif, 0);
  if (trouve == std::string_view::npos) return false;
  std::string sortie;
  sortie.reserve(texte.size() + par.size());
  std::size_t debut = 0;
  while (trouve != std::string_view::npos) {
    sortie.append(texte, debut, trouve - debut).append(par);
    debut = trouve + motif.size();
    trouve = chercher_motif(texte, motif, debut);
  }
  sortie.append(texte, debut);
  texte = std::move(sortie);
  return true;
}

// The pairs of adjacent bytes of a text, folded onto 32 x 32 bits: a motif
// whose first two bytes are not among them cannot occur (two pairs sharing a
// bit only make a search run for nothing).
class PairesPresentes {
 public:
  explicit PairesPresentes(std::string_view texte) {
    for (std::size_t i = 0; i + 1 < texte.size(); ++i) bits_[indice(texte[i])] |= bit(texte[i + 1]);
  }
  bool peut_contenir(std::string_view motif) const {
    return motif.size() < 2 || (bits_[indice(motif[0])] & bit(motif[1])) != 0;
  }

 private:
  static std::size_t indice(char c) { return static_cast<unsigned char>(c) & 31U; }
  static std::uint32_t bit(char c) { return std::uint32_t{1} << indice(c); }
  std::array<std::uint32_t, 32> bits_{};
};

// Each rule in turn, as if every one searched the whole text: the pairs are
// taken again only after a rule has changed it.
template <std::size_t N>
void appliquer_regles(std::string& texte, const std::array<Regle, N>& regles) {
  PairesPresentes paires(texte);
  for (const auto& [motif, par] : regles) {
    if (paires.peut_contenir(motif) && remplacer_partout(texte, motif, par)) paires = PairesPresentes(texte);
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

std::string voyelles_nasales(std::string_view texte) {
  std::string sortie;
  sortie.reserve(texte.size());
  std::size_t i = 0;
  while (i < texte.size()) {
    const char c = texte[i];
    // Every nasal pattern begins with a vowel.
    if (c != 'a' && c != 'e' && c != 'i' && c != 'o' && c != 'u') {
      sortie += c;
      ++i;
      continue;
    }
    bool applique = false;
    for (const auto& [motif, chiffre] : regles_nasales) {
      if (!motif_en(texte, i, motif)) continue;
      const std::size_t apres = i + motif.size();
      if (apres < texte.size() && empeche_la_nasale(texte[apres])) continue;
      sortie += chiffre;
      i = apres;
      applique = true;
      break;
    }
    if (!applique) sortie += texte[i++];
  }
  return sortie;
}

std::string lettre_par_lettre(std::string_view texte) {
  std::string sortie;
  sortie.reserve(texte.size() + 2);
  for (char c : texte) {
    switch (c) {
      case 'h': break;
      case 'G': sortie += 'g'; break;
      case 'c': sortie += 'k'; break;
      case 'w': sortie += 'v'; break;
      case 'x': sortie += "ks"; break;
      case 'y': sortie += 'i'; break;
      case 'z': sortie += 's'; break;
      default: sortie += c;
    }
  }
  return sortie;
}

bool est_lettre_ascii(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool est_finale_muette(char c) {
  return c == 'd' || c == 'e' || c == 's' || c == 't' || c == 'x' || c == 'z';
}

}  // namespace

std::string cle_phonetique(std::string_view mot) {
  // «œ» and «æ» in UTF-8; they sound like an e.
  constexpr std::string_view oe = "\xC5\x93";
  constexpr std::string_view ae = "\xC3\xA6";
  std::string cle;
  cle.reserve(mot.size());
  for (std::size_t i = 0; i < mot.size();) {
    const unsigned char octet = static_cast<unsigned char>(mot[i]);
    if ((octet == 0xC5 || octet == 0xC3) &&
        (mot.substr(i).starts_with(oe) || mot.substr(i).starts_with(ae))) {
      cle += 'e';
      i += 2;
    } else {
      if (est_lettre_ascii(mot[i])) cle += mot[i];
      ++i;
    }
  }
  if (cle.empty()) return cle;

  appliquer_regles(cle, regles_consonnes);
  cle = voyelles_nasales(cle);
  appliquer_regles(cle, regles_groupes);
  cle = lettre_par_lettre(cle);

  if (cle.size() >= 2 && cle.ends_with("er")) cle.pop_back();
  while (!cle.empty() && est_finale_muette(cle.back())) cle.pop_back();

  std::string reduite;
  reduite.reserve(cle.size());
  for (char c : cle) {
    if (reduite.empty() || reduite.back() != c) reduite += c;
  }
  if (!reduite.empty()) return reduite;

  // Everything was silent («sept», «haie»): the word keeps its own letters and digits.
  for (char c : mot) {
    if (est_lettre_ascii(c) || (c >= '0' && c <= '9')) reduite += c;
  }
  return reduite;
}

}  // namespace pseudonymisation::reference
