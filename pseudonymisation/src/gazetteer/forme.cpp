#include "gazetteer/forme.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "unicode/ascii.hpp"
#include "unicode/plis.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

constexpr char32_t apostrophe_typographique = U'\u2019';
constexpr std::string_view apostrophe_typographique_utf8 = "\xE2\x80\x99";

bool est_caractere_de_forme(char32_t c) {
  return est_alphanumerique(c) || c == U'\'' || c == apostrophe_typographique;
}

// The end of the elision, then the word's characters without apostrophes,
// after a separating space when `forme` already holds a word; nothing when
// no character is left. `plie` is the word folded, ASCII apostrophes only.
void poser_mot(std::string_view plie, std::string& forme) {
  // Every elision ends with an apostrophe: a word without one has none.
  if (plie.find('\'') != std::string_view::npos) {
    // Only one elision is ever removed: «l'l'arbre» keeps its second «l».
    for (std::string_view elision : ELISIONS) {
      if (plie.starts_with(elision)) {
        plie.remove_prefix(elision.size());
        break;
      }
    }
  }
  const std::size_t avant = forme.size();
  if (avant > 0) forme += ' ';
  const std::size_t debut = forme.size();
  for (char c : plie) {
    if (c != '\'') forme += c;
  }
  if (forme.size() == debut) forme.resize(avant);
}

// The general fold of one word through the canonical decomposition.
void ajouter_mot(std::string_view mot, std::string& forme, std::string& plie) {
  plie.clear();
  nfd_minuscules_sans_accents(cedille_en_s(mot), plie);
  // Typographic apostrophes become ASCII ones, in place (three bytes to one).
  std::size_t ecrit = 0;
  for (std::size_t i = 0; i < plie.size();) {
    if (plie[i] == apostrophe_typographique_utf8[0] &&
        std::string_view(plie).substr(i).starts_with(apostrophe_typographique_utf8)) {
      plie[ecrit++] = '\'';
      i += apostrophe_typographique_utf8.size();
    } else {
      plie[ecrit++] = plie[i++];
    }
  }
  poser_mot(std::string_view(plie.data(), ecrit), forme);
}

// The ASCII bytes of a word: letters, digits and the apostrophe.
constexpr std::array<bool, 256> octets_de_mot = [] {
  std::array<bool, 256> t{};
  for (char32_t c = 0; c < 0x80; ++c) t[c] = est_lettre_ascii(c) || est_chiffre(c) || c == U'\'';
  return t;
}();

// The Latin letters of two bytes (U+0080 to U+024F), folded one by one by
// the general fold itself, once: their decompositions add only combining
// marks, which the fold drops, so a word made of them and of ASCII folds as
// the concatenation of its characters' folds, without a call to ICU.
const std::array<PliLatin, fin_latin - 0x80>& table_des_plis_latins() {
  static const std::array<PliLatin, fin_latin - 0x80> plis = [] {
    std::array<PliLatin, fin_latin - 0x80> t{};
    std::string seul;
    std::string plie;
    for (char32_t c = 0x80; c < fin_latin; ++c) {
      PliLatin& p = t[c - 0x80];
      p.de_forme = est_caractere_de_forme(c);
      seul.clear();
      ajouter_utf8(seul, c);
      plie.clear();
      nfd_minuscules_sans_accents(cedille_en_s(seul), plie);
      // A fold holding an apostrophe would take part in the elision: left to ajouter_mot.
      if (plie.size() > sizeof p.octets || plie.find('\'') != std::string::npos ||
          plie.find(apostrophe_typographique_utf8) != std::string::npos) {
        continue;
      }
      plie.copy(p.octets, plie.size());
      p.longueur = static_cast<std::uint8_t>(plie.size());
      p.rapide = true;
    }
    return t;
  }();
  return plis;
}

}  // namespace

const PliLatin* plis_latins() { return table_des_plis_latins().data(); }

// One pass for the words of ASCII, of the Latin letters of the table and of
// apostrophes, folded straight into `forme`: their elision is cut there, and
// their apostrophes removed. Any other word goes through ajouter_mot. ç and s
// are both form characters, so the words are the same before and after the
// cedilla is folded, which the table and ajouter_mot do for each word.
void normaliser_forme(std::string_view texte, std::string& forme) {
  forme.clear();
  const PliLatin* const plis = plis_latins();
  std::string plie;
  bool dans_mot = false;
  bool latin = true;        // the word so far is folded in place
  bool apostrophe = false;  // and holds an apostrophe
  std::size_t debut_mot = 0;
  std::size_t avant_mot = 0;  // size of `forme` before the word and its separator
  std::size_t debut_plie = 0;

  const auto commencer = [&](std::size_t debut) {
    dans_mot = true;
    latin = true;
    apostrophe = false;
    debut_mot = debut;
    avant_mot = forme.size();
    if (avant_mot > 0) forme += ' ';
    debut_plie = forme.size();
  };
  const auto finir = [&](std::size_t fin) {
    dans_mot = false;
    if (!latin) {
      forme.resize(avant_mot);
      ajouter_mot(texte.substr(debut_mot, fin - debut_mot), forme, plie);
      return;
    }
    if (apostrophe) {
      std::size_t lu = debut_plie;
      const std::string_view mot(forme.data() + debut_plie, forme.size() - debut_plie);
      // Only one elision is ever removed: «l'l'arbre» keeps its second «l».
      for (std::string_view elision : ELISIONS) {
        if (mot.starts_with(elision)) {
          lu += elision.size();
          break;
        }
      }
      std::size_t ecrit = debut_plie;
      for (; lu < forme.size(); ++lu) {
        if (forme[lu] != '\'') forme[ecrit++] = forme[lu];
      }
      forme.resize(ecrit);
    }
    if (forme.size() == debut_plie) forme.resize(avant_mot);
  };

  std::size_t i = 0;
  while (i < texte.size()) {
    const auto b = static_cast<unsigned char>(texte[i]);
    if (b < 0x80) {
      if (!octets_de_mot[b]) {
        if (dans_mot) finir(i);
        ++i;
        continue;
      }
      if (!dans_mot) commencer(i);
      // The whole run of ASCII word bytes at once: most words are one.
      std::size_t fin = i + 1;
      while (fin < texte.size() && octets_de_mot[static_cast<unsigned char>(texte[fin])]) ++fin;
      if (latin) {
        const std::string_view suite = texte.substr(i, fin - i);
        const std::size_t avant = forme.size();
        forme.resize(avant + suite.size());
        char* const sortie = forme.data() + avant;
        bool a_une_apostrophe = false;
        for (std::size_t k = 0; k < suite.size(); ++k) {
          sortie[k] = minuscule_ascii(suite[k]);
          a_une_apostrophe = a_une_apostrophe || suite[k] == '\'';
        }
        apostrophe = apostrophe || a_une_apostrophe;
      }
      i = fin;
    } else if (const PliLatin* p = pli_latin(plis, texte, i)) {
      if (p->de_forme) {
        if (!dans_mot) commencer(i);
        if (latin && p->rapide) {
          forme.append(p->octets, p->longueur);
        } else {
          latin = false;
        }
      } else if (dans_mot) {
        finir(i);
      }
      i += 2;
    } else {
      const std::size_t debut = i;
      const char32_t c = lire_caractere(texte, i);
      if (est_caractere_de_forme(c)) {
        if (!dans_mot) commencer(debut);
        if (c == apostrophe_typographique) {
          if (latin) forme += '\'';
          apostrophe = true;
        } else {
          latin = false;
        }
      } else if (dans_mot) {
        finir(debut);
      }
    }
  }
  if (dans_mot) finir(texte.size());
}

std::string normaliser_forme(std::string_view texte) {
  std::string forme;
  normaliser_forme(texte, forme);
  return forme;
}

std::vector<std::string> variantes_de_forme(std::string_view forme) {
  std::vector<std::string> variantes;
  std::string normalisee = normaliser_forme(forme);
  // A form that is only an elision («d’») names nothing: no spelling at all,
  // not even the stray letter that deleting its apostrophe would leave.
  if (normalisee.empty()) return variantes;
  variantes.push_back(std::move(normalisee));
  const bool a_apostrophe = forme.find('\'') != std::string_view::npos ||
                            forme.find(apostrophe_typographique_utf8) != std::string_view::npos;
  if (!a_apostrophe) return variantes;
  std::string sans;
  sans.reserve(forme.size());
  pour_chaque_caractere(forme, [&](char32_t c, std::size_t debut, std::size_t fin) {
    if (c != U'\'' && c != apostrophe_typographique) sans.append(forme.substr(debut, fin - debut));
  });
  std::string collee = normaliser_forme(sans);
  if (!collee.empty() && std::find(variantes.begin(), variantes.end(), collee) == variantes.end()) {
    variantes.push_back(std::move(collee));
  }
  return variantes;
}

}  // namespace pseudonymisation
