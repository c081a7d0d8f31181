#include "scan/lexique_hors_cadre.hpp"

#include <string_view>

#include "gazetteer/forme.hpp"
#include "unicode/lignes.hpp"

#include "donnees_embarquees.hpp"

namespace pseudonymisation {

namespace {

// For each expression, in order: its comparison form framed by one space on
// each side, so that a substring test on a framed text matches whole words only.
std::vector<std::string> normaliser_expressions(const std::vector<std::string_view>& expressions) {
  std::vector<std::string> sortie;
  sortie.reserve(expressions.size());
  for (std::string_view expression : expressions) {
    const std::string forme = normaliser_forme(expression);
    // An expression of no word would name nothing.
    if (forme.empty()) continue;
    // Built by appending: GCC 12 at -O3 reports a false -Wrestrict on " " + s + " ".
    std::string encadree(1, ' ');
    encadree += forme;
    encadree += ' ';
    sortie.push_back(std::move(encadree));
  }
  return sortie;
}

struct GroupeBrut {
  std::string_view nom;
  std::vector<std::string_view> expressions;
};

// Groups open with "[name]"; blank lines and lines starting with "#" are ignored.
std::vector<GroupeBrut> lire_groupes(std::string_view donnees) {
  std::vector<GroupeBrut> groupes;
  for (std::string_view ligne : lignes_du_texte(donnees)) {
    if (ligne.size() >= 2 && ligne.front() == '[' && ligne.back() == ']') {
      groupes.push_back({ligne.substr(1, ligne.size() - 2), {}});
    } else if (!ligne.empty() && ligne.front() != '#' && !groupes.empty()) {
      groupes.back().expressions.push_back(ligne);
    }
  }
  return groupes;
}

void classer(LexiqueHorsCadre& lexique, const std::vector<std::string>& expressions, RoleExpression role) {
  for (const std::string& encadree : expressions) {
    // " mot mot ... ": the words stand between single spaces.
    std::vector<std::string> mots;
    for (std::size_t debut = 1; debut < encadree.size();) {
      const std::size_t fin = encadree.find(' ', debut);
      mots.push_back(encadree.substr(debut, fin - debut));
      debut = fin + 1;
    }
    const std::string& premier = mots.front();
    const auto initiale = static_cast<unsigned char>(premier[0]);
    if (premier.size() < 32) lexique.longueurs_par_initiale[initiale] |= std::uint32_t{1} << premier.size();
    lexique.empreintes.set(LexiqueHorsCadre::empreinte(premier[0], premier.size() < 2 ? '\0' : premier[1],
                                                       premier.back(), premier.size()));
    lexique.par_premier_mot[premier].push_back({std::move(mots), role});
  }
}

LexiqueHorsCadre construire_lexique_hors_cadre() {
  LexiqueHorsCadre lexique;
  for (const GroupeBrut& groupe : lire_groupes(donnees_scan_hors_cadre)) {
    std::vector<std::string> expressions = normaliser_expressions(groupe.expressions);
    if (groupe.nom == "ouvertures") {
      lexique.ouvertures = std::move(expressions);
    } else if (groupe.nom == "fermetures") {
      lexique.fermetures = std::move(expressions);
    } else {
      lexique.themes.push_back({std::string(groupe.nom), std::move(expressions)});
    }
  }
  for (const ThemeSensible& theme : lexique.themes)
    classer(lexique, theme.expressions, RoleExpression::Theme);
  classer(lexique, lexique.ouvertures, RoleExpression::Ouverture);
  classer(lexique, lexique.fermetures, RoleExpression::Fermeture);
  return lexique;
}

}  // namespace

const LexiqueHorsCadre& lexique_hors_cadre() {
  static const LexiqueHorsCadre lexique = construire_lexique_hors_cadre();
  return lexique;
}

}  // namespace pseudonymisation
