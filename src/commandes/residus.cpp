#include "commandes/residus.hpp"

#include <string>

namespace pseudonymisation::commandes {

namespace {

EspeceProposee espece(std::string_view mot, std::string_view promesse) {
  return {std::string(mot), std::string(promesse)};
}

}  // namespace

std::vector<EspeceProposee> especes_proposees(const LigneConstat& ligne) {
  if (est_constat_de_motif(ligne.type_constat)) return {};
  const bool partout_permis = ligne.type_constat != TypeConstat::FormeComplete ||
                              ligne.variante == VarianteConstat::JetonDePersonneIsole;
  std::vector<EspeceProposee> especes{espece(espece_bruit, "coïncidence de lettres, ICI seulement")};
  if (partout_permis) especes.push_back(espece(espece_bruit_partout, "n'identifie personne, PARTOUT"));
  especes.push_back(
      espece(espece_identite, "vraie mention (on remplace ; écriture ajoutée s'il n'y a qu'une carte)"));
  especes.push_back(espece(espece_fuite_assumee, "part en clair, et je l'assume"));
  return especes;
}

ResiduATrancher residu_vers_vue(const LigneConstat& ligne, std::uint64_t index) {
  ResiduATrancher vue{
      .index = index,
      .code = ligne.code,
      .type_constat = std::string(libelle_type_constat(ligne.type_constat)),
      .surface = ligne.surface,
      .contexte = ligne.contexte,
      .empreinte_contexte = ligne.empreinte_contexte,
      .variante = std::nullopt,
      .raison_non_arbitrable = ligne.raison_non_arbitrable,
      .especes = {},
  };
  if (ligne.variante) vue.variante = std::string(libelle_variante(ligne.variante));
  if (!ligne.raison_non_arbitrable) vue.especes = especes_proposees(ligne);
  return vue;
}

std::vector<ResiduATrancher> residus_vers_vue(const std::vector<LigneConstat>& lignes) {
  std::vector<ResiduATrancher> vues;
  vues.reserve(lignes.size());
  for (std::size_t i = 0; i < lignes.size(); ++i) vues.push_back(residu_vers_vue(lignes[i], i));
  return vues;
}

}  // namespace pseudonymisation::commandes
