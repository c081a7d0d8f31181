#include "gazetteer/forme_indexee.hpp"

#include <algorithm>

#include "gazetteer/particules.hpp"
#include "gazetteer/phonetique.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

std::vector<std::string> couper_aux_espaces(const std::string& forme) {
  std::vector<std::string> mots;
  std::size_t debut = 0;
  while (true) {
    const std::size_t espace = forme.find(' ', debut);
    if (espace == std::string::npos) {
      mots.push_back(forme.substr(debut));
      break;
    }
    mots.push_back(forme.substr(debut, espace - debut));
    debut = espace + 1;
  }
  return mots;
}

std::string joindre(const std::vector<std::string>& morceaux, char separateur) {
  std::string sortie;
  for (std::size_t i = 0; i < morceaux.size(); ++i) {
    if (i > 0) sortie += separateur;
    sortie += morceaux[i];
  }
  return sortie;
}

}  // namespace

FormeIndexee indexer_forme(std::string forme, const ReglagesAppariement& reglages) {
  FormeIndexee r;
  r.forme = std::move(forme);
  r.mots = couper_aux_espaces(r.forme);
  std::vector<std::string> tries = r.mots;
  std::sort(tries.begin(), tries.end());
  r.mots_tries = joindre(tries, ' ');
  auto [collee, sans_particules] = mots_sans_particules(r.forme);
  r.forme_collee = std::move(collee);
  r.forme_sans_particules = std::move(sans_particules);
  // The key is a pure function of its text: a name without particles, or of
  // a single word, needs it only once.
  r.cle_collee = cle_phonetique(r.forme_collee);
  r.cle_sans_particules =
      r.forme_sans_particules == r.forme_collee ? r.cle_collee : cle_phonetique(r.forme_sans_particules);
  r.cles_des_mots.reserve(r.mots.size());
  r.prefixes.reserve(r.mots.size());
  std::string prefixe;
  for (const std::string& mot : r.mots) {
    r.cles_des_mots.push_back(r.mots.size() == 1 ? r.cle_collee : cle_phonetique(mot));
    prefixe += mot;
    r.prefixes.push_back(prefixe);
  }
  r.longueur_cle_collee = unicode::nombre_de_caracteres(r.cle_collee);
  r.longueur_cle_sans_particules = unicode::nombre_de_caracteres(r.cle_sans_particules);
  const std::uint64_t plus_courte = std::min(r.longueur_cle_collee, r.longueur_cle_sans_particules);
  r.cle_suffisante = plus_courte >= reglages.longueur_min_cle;
  return r;
}

std::string signature_phonetique(const FormeIndexee& forme) {
  std::vector<std::string> cles = forme.cles_des_mots;
  std::sort(cles.begin(), cles.end());
  return joindre(cles, '|');
}

}  // namespace pseudonymisation
