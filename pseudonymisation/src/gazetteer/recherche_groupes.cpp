#include "gazetteer/recherche_groupes.hpp"

#include "gazetteer/forme.hpp"
#include "gazetteer/phonetique.hpp"
#include "gazetteer/recherche.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

RechercheDeGroupes::RechercheDeGroupes(const Gazetteer& gazetteer, std::string_view texte,
                                       const std::vector<MotDuTexte>& mots)
    : g_(gazetteer), texte_(texte), mots_(mots), prepares_(mots.size()) {}

// Only the words near a possible name are ever looked up: each is prepared at its first look-up.
const RechercheDeGroupes::MotPrepare& RechercheDeGroupes::prepare(std::size_t i) {
  MotPrepare& p = prepares_[i];
  if (p.pret) return p;
  p.pret = true;
  const MotDuTexte& mot = mots_[i];
  p.forme = normaliser_forme(texte_.substr(mot.debut_octet, mot.fin_octet - mot.debut_octet));
  p.premier_morceau = morceaux_.size();
  if (!p.forme.empty()) {
    std::size_t debut = 0;
    while (true) {
      const std::size_t espace = p.forme.find(' ', debut);
      morceaux_.push_back(p.forme.substr(debut, espace == std::string::npos ? espace : espace - debut));
      cles_.push_back(cle_phonetique(morceaux_.back()));
      if (espace == std::string::npos) break;
      debut = espace + 1;
    }
  }
  p.nombre_de_morceaux = morceaux_.size() - p.premier_morceau;
  return p;
}

std::optional<Appariement> RechercheDeGroupes::chercher(std::size_t premier, std::size_t nombre) {
  const std::size_t debut = mots_[premier].debut_octet;
  const std::string_view groupe = texte_.substr(debut, mots_[premier + nombre - 1].fin_octet - debut);
  if (auto a = chercher_forme_exacte(g_, groupe)) return a;

  std::string& forme = candidat_.forme;
  forme.clear();
  std::size_t nombre_de_morceaux = 0;
  for (std::size_t i = premier; i < premier + nombre; ++i) {
    const MotPrepare& p = prepare(i);
    if (p.forme.empty()) continue;
    if (!forme.empty()) forme += ' ';
    forme += p.forme;
    nombre_de_morceaux += p.nombre_de_morceaux;
  }
  if (auto a = chercher_forme_normalisee(g_, forme)) return a;
  if (unicode::nombre_de_caracteres(forme) < g_.reglages.longueur_min_non_exacte) return std::nullopt;

  // A form of no word at all is split by `indexer_forme` into one empty word.
  if (nombre_de_morceaux == 0) {
    candidat_.mots.assign(1, std::string());
    candidat_.cles_des_mots.assign(1, cle_phonetique(""));
  } else {
    candidat_.mots.resize(nombre_de_morceaux);
    candidat_.cles_des_mots.resize(nombre_de_morceaux);
    std::size_t k = 0;
    for (std::size_t i = premier; i < premier + nombre; ++i) {
      const MotPrepare& p = prepares_[i];
      for (std::size_t m = p.premier_morceau; m < p.premier_morceau + p.nombre_de_morceaux; ++m, ++k) {
        candidat_.mots[k].assign(morceaux_[m]);
        candidat_.cles_des_mots[k].assign(cles_[m]);
      }
    }
  }
  completer_forme_indexee(candidat_, g_.reglages);
  return chercher_forme_indexee(g_, candidat_, signature_);
}

}  // namespace pseudonymisation
