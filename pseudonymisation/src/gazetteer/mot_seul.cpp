#include "gazetteer/mot_seul.hpp"

#include "gazetteer/forme.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

std::optional<Appariement> chercher_mot_seul(const Gazetteer& g, std::string_view mot) {
  if (!g.reglages.passe_mots_seuls) return std::nullopt;
  const std::string m = normaliser_forme(mot);
  if (unicode::nombre_de_caracteres(m) < g.reglages.longueur_min_mot_indexe) return std::nullopt;
  const auto trouve = g.par_mot.find(m);
  if (trouve == g.par_mot.end()) return std::nullopt;
  Appariement a = appariement_des_entrees(g, trouve->second, MethodeAppariement::Normalisee);
  a.ambigu = true;
  return a;
}

}  // namespace pseudonymisation
