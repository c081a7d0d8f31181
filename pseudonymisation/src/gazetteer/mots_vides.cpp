#include "gazetteer/mots_vides.hpp"

extern const std::string_view donnees_gazetteer_mots_courants;
extern const std::string_view donnees_gazetteer_mots_grammaticaux;

namespace pseudonymisation {

namespace {

// One word per line; blank lines are ignored.
std::vector<std::string_view> lignes(std::string_view donnees) {
  std::vector<std::string_view> mots;
  while (!donnees.empty()) {
    const std::size_t fin = donnees.find('\n');
    std::string_view ligne = donnees.substr(0, fin);
    if (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
    if (!ligne.empty()) mots.push_back(ligne);
    if (fin == std::string_view::npos) break;
    donnees.remove_prefix(fin + 1);
  }
  return mots;
}

}  // namespace

const std::vector<std::string_view>& MOTS_COURANTS() {
  static const std::vector<std::string_view> mots = lignes(donnees_gazetteer_mots_courants);
  return mots;
}

const std::vector<std::string_view>& MOTS_GRAMMATICAUX() {
  static const std::vector<std::string_view> mots = lignes(donnees_gazetteer_mots_grammaticaux);
  return mots;
}

}  // namespace pseudonymisation
