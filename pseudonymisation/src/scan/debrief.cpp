#include "scan/debrief.hpp"

#include <optional>
#include <string>

#include "gazetteer/forme.hpp"
#include "scan/lexique_hors_cadre.hpp"
#include "unicode/positions.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// What a framed text holds of the lexicon.
struct Trouvailles {
  bool theme = false;
  // Where the last occurrence of any opening (closing) expression starts, the
  // furthest one winning; nothing when none occurs.
  std::optional<std::size_t> ouverture;
  std::optional<std::size_t> fermeture;
};

// One pass over the spaces of `t`: every expression opens with a space, so
// an occurrence starts at a space, and the word after that space must be
// the expression's first word. Positions grow, so the last hit is the
// furthest.
Trouvailles chercher_le_lexique(const LexiqueHorsCadre& lexique, std::string_view t) {
  Trouvailles trouvailles;
  std::size_t espace = t.find(' ');
  while (espace != std::string_view::npos) {
    std::size_t fin_du_mot = espace + 1;
    while (fin_du_mot < t.size() && t[fin_du_mot] != ' ') ++fin_du_mot;
    const std::string_view mot = t.substr(espace + 1, fin_du_mot - espace - 1);
    if (lexique.peut_ouvrir(mot)) {
      const auto candidates = lexique.par_premier_mot.find(mot);
      if (candidates != lexique.par_premier_mot.end()) {
        for (const ExpressionDuLexique& e : candidates->second) {
          if (t.compare(espace, e.encadree.size(), e.encadree) != 0) continue;
          switch (e.role) {
            case RoleExpression::Theme: trouvailles.theme = true; break;
            case RoleExpression::Ouverture: trouvailles.ouverture = espace; break;
            case RoleExpression::Fermeture: trouvailles.fermeture = espace; break;
          }
        }
      }
    }
    espace = fin_du_mot < t.size() ? fin_du_mot : std::string_view::npos;
  }
  return trouvailles;
}

}  // namespace

void debrief_hors_cadre(std::string_view texte, std::vector<DescripteurSegment>& segments) {
  const LexiqueHorsCadre& lexique = lexique_hors_cadre();
  CurseurPositions positions(texte);
  bool dans_le_off = false;
  std::string forme;
  std::string t;

  for (DescripteurSegment& segment : segments) {
    const std::string_view extrait =
        segment.fin > segment.debut ? positions.extrait(segment.debut, segment.fin) : std::string_view{};
    normaliser_forme(extrait, forme);
    t.assign(1, ' ');
    t += forme;
    t += ' ';

    const Trouvailles trouvailles = chercher_le_lexique(lexique, t);
    const bool signale = dans_le_off || trouvailles.ouverture.has_value() || trouvailles.theme;

    if (trouvailles.ouverture) {
      dans_le_off = !trouvailles.fermeture || *trouvailles.ouverture > *trouvailles.fermeture;
    } else {
      dans_le_off = dans_le_off && !trouvailles.fermeture;
    }

    if (signale && segment.origine_sensibilite != OrigineSensibilite::Validation &&
        segment.sensibilite != Sensibilite::Haute) {
      segment.sensibilite = Sensibilite::Haute;
      segment.origine_sensibilite = OrigineSensibilite::Regle;
    }
  }
}

}  // namespace pseudonymisation
