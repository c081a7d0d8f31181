/*
 * Marks the words of a text that may take part in approximate matching. A word is marked when it
 * is not a particle and either its phonetic key has a neighbour among the index keys, or it and an
 * indexed word start one another. Each distinct form of the text is tested once and the result is
 * then spread to every word that uses that form. mots_index must be sorted in byte order for the
 * binary searches.
 */
#include "gazetteer/filtre_mots.hpp"

#include <algorithm>
#include <functional>

#include "gazetteer/particules.hpp"
#include "gazetteer/phonetique.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// Some indexed word of at least four characters is a (byte-wise) prefix of `mot`.
bool commence_par_un_mot_de_l_index(const std::vector<std::string>& mots_index, std::string_view mot) {
  std::size_t caracteres = 0;
  bool trouve = false;
  pour_chaque_caractere(mot, [&](char32_t, std::size_t, std::size_t fin) {
    if (trouve) return;
    // Only prefixes of four or more characters are tried. fin is the byte end of the current
    // character, so each prefix stops on a UTF-8 boundary.
    if (++caracteres < 4) return;
    trouve = std::binary_search(mots_index.begin(), mots_index.end(), mot.substr(0, fin), std::less<>{});
  });
  return trouve;
}

// Some indexed word begins with `mot`: in byte order it is the first word not below it.
bool debut_d_un_mot_de_l_index(const std::vector<std::string>& mots_index, std::string_view mot) {
  // Every indexed word that begins with mot sorts at or after it, and the first one not below mot
  // is the nearest such word.
  const auto x = std::lower_bound(mots_index.begin(), mots_index.end(), mot, std::less<>{});
  return x != mots_index.end() && std::string_view(*x).starts_with(mot);
}

}  // namespace

bool mot_proche_de_l_index(const Gazetteer& g, std::string_view mot) {
  // An empty word or a particle is never marked.
  if (mot.empty() || !n_est_pas_particule(mot)) return false;
  if (a_une_cle_voisine(g.voisinage_cles, g.cles_index, cle_phonetique(mot))) return true;
  // A word shorter than longueur_min_prefixe may not be used as the start of an indexed word. It
  // can still be marked by a neighbouring key or by holding an indexed word at its start.
  if (nombre_de_caracteres(mot) >= g.reglages.longueur_min_prefixe &&
      debut_d_un_mot_de_l_index(g.mots_index, mot)) {
    return true;
  }
  return commence_par_un_mot_de_l_index(g.mots_index, mot);
}

std::vector<bool> drapeaux_approches_des_mots(std::string_view texte, const std::vector<MotDuTexte>& mots,
                                              const Gazetteer& gazetteer) {
  return drapeaux_approches_des_mots(FormesDuTexte(texte, mots), mots.size(), gazetteer);
}

std::vector<bool> drapeaux_approches_des_mots(const FormesDuTexte& formes, std::size_t nombre_de_mots,
                                              const Gazetteer& gazetteer) {
  std::vector<bool> par_forme(formes.nombre());
  // The test runs once per distinct form, so a name repeated across the text costs only one
  // look-up.
  for (std::size_t n = 0; n < formes.nombre(); ++n)
    par_forme[n] = mot_proche_de_l_index(gazetteer, formes.forme(n));
  std::vector<bool> drapeaux(nombre_de_mots);
  // numero(i) gives the form used by word i, so all words with the same form share one flag.
  for (std::size_t i = 0; i < nombre_de_mots; ++i) drapeaux[i] = par_forme[formes.numero(i)];
  return drapeaux;
}

}  // namespace pseudonymisation
