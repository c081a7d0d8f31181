/*
 * Each list is split into its non-empty lines on first call and held in a function-local static,
 * so later calls return the same vector of views into the data.
 */
#include "gazetteer/mots_vides.hpp"

#include "unicode/lignes.hpp"

extern const std::string_view donnees_gazetteer_mots_courants;
extern const std::string_view donnees_gazetteer_mots_grammaticaux;

namespace pseudonymisation {

const std::vector<std::string_view>& MOTS_COURANTS() {
  static const std::vector<std::string_view> mots = lignes_non_vides(donnees_gazetteer_mots_courants);
  return mots;
}

const std::vector<std::string_view>& MOTS_GRAMMATICAUX() {
  static const std::vector<std::string_view> mots = lignes_non_vides(donnees_gazetteer_mots_grammaticaux);
  return mots;
}

}  // namespace pseudonymisation
