/*
 * Finds which gazetteer entity a piece of text names by trying, in order, the exact form, the
 * normalised form, the phonetic signature and the approximate rules, and returns the first answer.
 * The exact and normalised steps share `chercher_sous`: a bit table can rule a key out from its
 * hash alone, before the index is searched. A normalised form shorter than
 * `longueur_min_non_exacte` characters stops after the normalised step. The word filters run
 * before both the phonetic and the approximate steps.
 */
#include "gazetteer/recherche.hpp"

#include <algorithm>
#include <span>

#include "gazetteer/approche.hpp"
#include "gazetteer/forme.hpp"
#include "gazetteer/forme_indexee.hpp"
#include "gazetteer/particules.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// True only when at least one word is not a particle and every such word is a common word. A run
// made of particles alone gives false, so the filter lets it through.
bool que_des_mots_courants(const Gazetteer& g, const std::vector<std::string>& mots) {
  bool un_mot_plein = false;
  for (const std::string& mot : mots) {
    if (!n_est_pas_particule(mot)) continue;
    if (!g.mots_courants.contains(mot)) return false;
    un_mot_plein = true;
  }
  return un_mot_plein;
}

// The answer for the entities filed under `cle`, the bit table asked first.
std::optional<Appariement> chercher_sous(const Gazetteer& g, const IndexParTexte& index,
                                         const TableDeBits& filtre, const EnsembleParTexte& douteuses,
                                         std::string_view cle, MethodeAppariement methode) {
  const std::uint64_t empreinte = TableDeBits::empreinte(cle);
  // A negative answer from the bit table is final, so the index is not searched for this key.
  if (!filtre.peut_contenir(empreinte)) return std::nullopt;
  const std::span<const std::size_t> entites = index.trouver(cle, empreinte);
  if (entites.empty()) return std::nullopt;
  Appariement a = appariement_des_entrees(g, entites, methode);
  // The doubtful set is consulted only once the entities filed under this key are known.
  verifier_douteuse(a, douteuses, cle, entites);
  return a;
}

}  // namespace

std::optional<Appariement> chercher_forme_exacte(const Gazetteer& g, std::string_view texte) {
  const std::string_view t = rogner(texte);
  return chercher_sous(g, g.par_forme, g.filtre_par_forme, g.douteuses_par_forme, t,
                       MethodeAppariement::Exacte);
}

std::optional<Appariement> chercher_forme_normalisee(const Gazetteer& g, std::string_view n) {
  // A form that normalises to nothing, such as punctuation alone, is answered without a look-up.
  if (n.empty()) return std::nullopt;
  return chercher_sous(g, g.par_forme_normalisee, g.filtre_par_forme_normalisee,
                       g.douteuses_par_forme_normalisee, n, MethodeAppariement::Normalisee);
}

std::optional<Appariement> chercher_forme_indexee(const Gazetteer& g, const FormeIndexee& candidat,
                                                  std::string& signature) {
  const ReglagesAppariement& reglages = g.reglages;
  // Both filters reject the candidate before either lookup, so a run of common or grammatical
  // words gets no answer even if its signature exists.
  if (reglages.filtre_mots_courants && que_des_mots_courants(g, candidat.mots)) return std::nullopt;
  if (reglages.garde_grammaticale && est_grammatical(g.mots_grammaticaux, candidat.mots)) return std::nullopt;

  // The approximate rules are tried only when the phonetic step finds nothing.
  if (auto a = chercher_par_signature(g, candidat, signature)) return a;
  return appariement_approche(g, candidat);
}

std::optional<Appariement> chercher_par_signature(const Gazetteer& g, const FormeIndexee& candidat,
                                                  std::string& signature) {
  // The signature overwrites the caller's buffer, so it is valid only until the next call with the
  // same buffer.
  ecrire_signature_phonetique(candidat, signature);
  const std::span<const std::size_t> entites = g.par_cle_phonetique.trouver(signature);
  if (entites.empty()) return std::nullopt;
  std::vector<std::pair<std::size_t, double>> gardees;
  for (std::size_t e : entites) {
    // An entry whose code is excluded is never kept, whatever its similarity.
    if (g.codes_exclus.contains(g.entrees[e].code)) continue;
    const double s = similarite_forme(g, e, candidat);
    // With the default threshold of 0.7, an entry of similarity 0.69 is dropped.
    if (s >= g.reglages.seuil_distance_courte) gardees.emplace_back(e, s);
  }
  return appariement_phonetique(g, gardees);
}

std::optional<Appariement> chercher_forme(const Gazetteer& g, std::string_view texte) {
  if (auto a = chercher_forme_exacte(g, texte)) return a;
  std::string n = normaliser_forme(texte);
  if (auto a = chercher_forme_normalisee(g, n)) return a;
  // For example, a text normalising to two characters stops here under the default minimum of 3.
  if (nombre_de_caracteres(n) < g.reglages.longueur_min_non_exacte) return std::nullopt;
  // `n` is moved into the candidate and is not used after this line.
  const FormeIndexee candidat = indexer_forme(std::move(n), g.reglages);
  std::string signature;
  return chercher_forme_indexee(g, candidat, signature);
}

}  // namespace pseudonymisation
