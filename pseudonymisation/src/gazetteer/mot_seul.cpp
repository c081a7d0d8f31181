/*
 * Looks up one word of a name in the single-word index. The word is normalised and refused when
 * the pass is off, when it is shorter than the minimum or when it is unknown. Otherwise the
 * entries listed under it become one Normalisee answer, always marked ambigu.
 */
#include "gazetteer/mot_seul.hpp"

#include "gazetteer/forme.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

std::optional<Appariement> chercher_mot_seul(const Gazetteer& g, std::string_view mot) {
  if (!g.reglages.passe_mots_seuls) return std::nullopt;
  return chercher_mot_seul_de_forme(g, normaliser_forme(mot));
}

std::optional<Appariement> chercher_mot_seul_de_forme(const Gazetteer& g, std::string_view m) {
  if (!g.reglages.passe_mots_seuls) return std::nullopt;
  if (nombre_de_caracteres(m) < g.reglages.longueur_min_mot_indexe) return std::nullopt;
  const auto trouve = g.par_mot.find(m);
  if (trouve == g.par_mot.end()) return std::nullopt;
  Appariement a = appariement_des_entrees(g, trouve->second, MethodeAppariement::Normalisee);
  a.ambigu = true;
  return a;
}

}  // namespace pseudonymisation
