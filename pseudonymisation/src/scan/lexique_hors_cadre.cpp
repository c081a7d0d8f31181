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
    // Built by appending: GCC 12 at -O3 reports a false -Wrestrict on " " + s + " ".
    std::string encadree(1, ' ');
    encadree += normaliser_forme(expression);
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
    // " mot ... ": the first word stands between the framing space and the next one.
    const std::size_t fin_du_mot = encadree.find(' ', 1);
    const std::string mot = encadree.substr(1, fin_du_mot - 1);
    if (!mot.empty() && mot.size() < 32) {
      lexique.longueurs_par_initiale[static_cast<unsigned char>(mot[0])] |= std::uint32_t{1} << mot.size();
    }
    lexique.par_premier_mot[mot].push_back({encadree, role});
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
