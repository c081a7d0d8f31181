#include "gazetteer/recherche_groupes.hpp"

#include <algorithm>

#include "gazetteer/approche.hpp"
#include "gazetteer/particules.hpp"
#include "gazetteer/phonetique.hpp"
#include "gazetteer/raccourcis/selection_approche.hpp"
#include "gazetteer/raccourcis/voisinage.hpp"
#include "gazetteer/recherche.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

RechercheDeGroupes::RechercheDeGroupes(const Gazetteer& gazetteer, std::string_view texte,
                                       const std::vector<MotDuTexte>& mots, const FormesDuTexte& formes)
    : g_(gazetteer), texte_(texte), mots_(mots), formes_(formes), prepares_(formes.nombre()) {}

// Only the words near a possible name are ever looked up: each is prepared at its first look-up.
const RechercheDeGroupes::MotPrepare& RechercheDeGroupes::prepare(std::size_t i) {
  MotPrepare& p = prepares_[formes_.numero(i)];
  if (p.pret) return p;
  p.pret = true;
  const std::string& forme = formes_.forme_du_mot(i);
  p.premier_morceau = morceaux_.size();
  if (!forme.empty()) {
    const IndexApproche& index = g_.index_approche;
    std::size_t debut = 0;
    while (true) {
      const std::size_t espace = forme.find(' ', debut);
      Morceau m;
      m.texte = forme.substr(debut, espace == std::string::npos ? espace : espace - debut);
      m.cle = cle_phonetique(m.texte);
      m.caracteres = nombre_de_caracteres(m.texte);
      m.particule = !n_est_pas_particule(m.texte);
      m.courant = g_.mots_courants.contains(m.texte);
      m.grammatical = g_.mots_grammaticaux.contains(m.texte);
      m.signe = g_.cles_des_signatures.contains(m.cle);
      m.couvrable = a_une_cle_voisine(index.voisinage_cles_des_mots, index.cles_des_mots, m.cle);
      morceaux_.push_back(std::move(m));
      if (espace == std::string::npos) break;
      debut = espace + 1;
    }
  }
  p.nombre_de_morceaux = morceaux_.size() - p.premier_morceau;
  return p;
}

// The common-words filter and the grammatical guard, on the pieces' flags.
bool RechercheDeGroupes::filtree_par_les_mots() const {
  const ReglagesAppariement& reglages = g_.reglages;
  const auto que_des = [this](bool Morceau::*drapeau) {
    bool un_mot_plein = false;
    for (std::size_t k = 0; k < groupe_.size(); ++k) {
      const Morceau& m = morceau(k);
      if (m.particule) continue;
      if (!(m.*drapeau)) return false;
      un_mot_plein = true;
    }
    return un_mot_plein;
  };
  return (reglages.filtre_mots_courants && que_des(&Morceau::courant)) ||
         (reglages.garde_grammaticale && que_des(&Morceau::grammatical));
}

// Whether some approximate rule could hold for the run, from conditions that
// each rule cannot hold without; false proves the approximate way gives nothing.
bool RechercheDeGroupes::approche_possible() {
  const ReglagesAppariement& reglages = g_.reglages;
  const IndexApproche& index = g_.index_approche;
  const std::size_t v = groupe_.size();
  // Coverage: every word but the inner particles matches a word of the record.
  if (reglages.couverture && v >= 2) {
    bool couverts = true;
    for (std::size_t i = 0; i < v && couverts; ++i) {
      const bool compte = i == 0 || i + 1 == v || !morceau(i).particule;
      couverts = !compte || morceau(i).couvrable;
    }
    if (couverts) return true;
  }
  // Sub-form: the one word has the key of a word of a name of two words or more.
  if (reglages.sous_forme && v == 1 && !morceau(0).particule && morceau(0).caracteres >= 3 &&
      index.par_cle_de_mot_d_un_nom.contains(morceau(0).cle)) {
    return true;
  }
  collee_.clear();
  sans_particules_.clear();
  std::uint64_t caracteres = 0;
  for (std::size_t k = 0; k < v; ++k) {
    const Morceau& m = morceau(k);
    collee_ += m.texte;
    if (!m.particule) sans_particules_ += m.texte;
    caracteres += m.caracteres;
  }
  // Prefix: the run-together run is a shorter prefix of a record.
  if (reglages.prefixe && caracteres >= reglages.longueur_min_prefixe &&
      index.filtre_par_prefixe.peut_contenir(TableDeBits::empreinte(collee_)) &&
      index.par_prefixe.contains(collee_))
    return true;
  // The distance rules compare the keys of the whole run.
  if (v == 1) {
    cle_collee_.assign(morceau(0).cle);
  } else {
    ecrire_cle_phonetique(collee_, cle_collee_);
  }
  if (sans_particules_ == collee_) {
    cle_sans_particules_.assign(cle_collee_);
  } else {
    ecrire_cle_phonetique(sans_particules_, cle_sans_particules_);
  }
  return distance_possible(index, cle_collee_, cle_sans_particules_);
}

void RechercheDeGroupes::construire_candidat() {
  candidat_.mots.resize(groupe_.size());
  candidat_.cles_des_mots.resize(groupe_.size());
  for (std::size_t k = 0; k < groupe_.size(); ++k) {
    candidat_.mots[k].assign(morceau(k).texte);
    candidat_.cles_des_mots[k].assign(morceau(k).cle);
  }
  completer_forme_indexee(candidat_, g_.reglages);
}

std::optional<Appariement> RechercheDeGroupes::chercher(std::size_t premier, std::size_t nombre) {
  const std::size_t debut = mots_[premier].debut_octet;
  const std::string_view groupe = texte_.substr(debut, mots_[premier + nombre - 1].fin_octet - debut);
  if (auto a = chercher_forme_exacte(g_, groupe)) return a;
  if (nombre > 2) return chercher_par_la_forme(premier, nombre);
  // Past the exact look-up the answer depends on the words' forms alone, and
  // the runs of one or two words of a text are a few thousand different ones.
  const std::uint64_t paire = (std::uint64_t{formes_.numero(premier)} << 32) |
                              (nombre == 2 ? std::uint64_t{formes_.numero(premier + 1)} + 1 : 0);
  if (const auto connue = courtes_.find(paire); connue != courtes_.end()) return connue->second;
  std::optional<Appariement> a = chercher_par_la_forme(premier, nombre);
  courtes_.emplace(paire, a);
  return a;
}

std::optional<Appariement> RechercheDeGroupes::chercher_par_la_forme(std::size_t premier,
                                                                     std::size_t nombre) {
  std::string& forme = candidat_.forme;
  forme.clear();
  groupe_.clear();
  for (std::size_t i = premier; i < premier + nombre; ++i) {
    const MotPrepare& p = prepare(i);
    const std::string& forme_du_mot = formes_.forme_du_mot(i);
    if (forme_du_mot.empty()) continue;
    if (!forme.empty()) forme += ' ';
    forme += forme_du_mot;
    for (std::size_t m = p.premier_morceau; m < p.premier_morceau + p.nombre_de_morceaux; ++m)
      groupe_.push_back(m);
  }
  if (auto a = chercher_forme_normalisee(g_, forme)) return a;
  if (nombre_de_caracteres(forme) < g_.reglages.longueur_min_non_exacte) return std::nullopt;

  // A form of no word at all is split by `indexer_forme` into one empty word:
  // it takes the plain way.
  if (groupe_.empty()) {
    candidat_.mots.assign(1, std::string());
    candidat_.cles_des_mots.assign(1, cle_phonetique(""));
    completer_forme_indexee(candidat_, g_.reglages);
    return chercher_forme_indexee(g_, candidat_, signature_);
  }

  if (filtree_par_les_mots()) return std::nullopt;
  // Only a run whose every key is a key of some signature can have one.
  const bool signable =
      std::all_of(groupe_.begin(), groupe_.end(), [this](std::size_t k) { return morceaux_[k].signe; });
  if (!signable && !approche_possible()) return std::nullopt;
  // From here on the answer depends on the form alone, and the runs that get
  // this far are names said again and again.
  if (const auto connue = reponses_.find(std::string_view(forme)); connue != reponses_.end())
    return connue->second;
  construire_candidat();
  std::optional<Appariement> a;
  if (signable) a = chercher_par_signature(g_, candidat_, signature_);
  if (!a && (!signable || approche_possible())) a = appariement_approche(g_, candidat_);
  reponses_.emplace(forme, a);
  return a;
}

}  // namespace pseudonymisation
