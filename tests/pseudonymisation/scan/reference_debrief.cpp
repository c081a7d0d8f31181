/*
 * Reference debrief, serving as oracle in the randomised test. Each segment's text is normalised,
 * padded with a space at each end and searched for every opener, closer and theme expression one
 * at a time. A flag carried from one segment to the next records whether an off-the-record passage
 * is open. A segment is raised when the passage was open on entry, it holds an opener or it
 * touches a theme, unless its origin is Validation or it is already Haute.
 */
#include "reference_debrief.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "gazetteer/forme.hpp"
#include "scan/lexique_hors_cadre.hpp"
#include "unicode/positions.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation::reference {

namespace {

bool contient(std::string_view texte, std::string_view motif) {
  return chercher_sous_chaine(texte, motif).has_value();
}

bool touche_un_theme(const LexiqueHorsCadre& lexique, std::string_view t) {
  return std::any_of(lexique.themes.begin(), lexique.themes.end(), [&](const ThemeSensible& theme) {
    return std::any_of(theme.expressions.begin(), theme.expressions.end(),
                       [&](const std::string& e) { return contient(t, e); });
  });
}

// Where the last occurrence of any of the expressions starts, the furthest
// one winning; nothing when none occurs.
std::optional<std::size_t> derniere_occurrence(const std::vector<std::string>& expressions,
                                               std::string_view t) {
  std::optional<std::size_t> plus_loin;
  for (const std::string& e : expressions) {
    const auto position = chercher_sous_chaine(t, e);
    if (position && (!plus_loin || *position > *plus_loin)) plus_loin = position;
  }
  return plus_loin;
}

}  // namespace

void debrief_hors_cadre(std::string_view texte, std::vector<DescripteurSegment>& segments) {
  const LexiqueHorsCadre& lexique = lexique_hors_cadre();
  const IndexPositions positions(texte);
  bool dans_le_off = false;

  for (DescripteurSegment& segment : segments) {
    // Reversed or equal bounds give an empty extract, padded to two spaces, which holds no padded
    // expression.
    const std::string_view extrait =
        segment.fin > segment.debut ? positions.extrait(segment.debut, segment.fin) : std::string_view{};
    // The padding lets expressions, stored with a space at each end, match a word at the very
    // start or end of the segment.
    const std::string t = " " + normaliser_forme(extrait) + " ";

    const std::optional<std::size_t> ouverture = derniere_occurrence(lexique.ouvertures, t);
    const std::optional<std::size_t> fermeture = derniere_occurrence(lexique.fermetures, t);
    // The flag is read before its update, so the segment whose closer ends a passage is still
    // raised.
    const bool signale = dans_le_off || ouverture.has_value() || touche_un_theme(lexique, t);

    if (ouverture) {
      // With both present the later one decides: "fin du off puis en off" leaves the passage open,
      // "en off puis fin du off" closes it.
      dans_le_off = !fermeture || *ouverture > *fermeture;
    } else {
      // A closer alone ends an open passage and does nothing otherwise; with neither, the state
      // carries over.
      dans_le_off = dans_le_off && !fermeture;
    }

    // Origin Validation is never overwritten, and a segment already Haute keeps its origin.
    if (signale && segment.origine_sensibilite != OrigineSensibilite::Validation &&
        segment.sensibilite != Sensibilite::Haute) {
      segment.sensibilite = Sensibilite::Haute;
      segment.origine_sensibilite = OrigineSensibilite::Regle;
    }
  }
}

}  // namespace pseudonymisation::reference
