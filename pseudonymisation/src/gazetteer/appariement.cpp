/*
 * Builds Appariement answers for the ways of the gazetteer look-up. codes_candidats supplies the
 * sorted distinct codes shared by every answer, and a non-empty list marks the answer as
 * ambiguous. Exact and normalised answers take the first entity found and may then go through
 * verifier_douteuse. Phonetic answers take the entity with the highest similarity. est_grammatical
 * is a separate test on a list of words.
 */
#include "gazetteer/appariement.hpp"

#include <algorithm>

#include "gazetteer/particules.hpp"

namespace pseudonymisation {

std::vector<std::string> codes_candidats(const Gazetteer& gazetteer, std::span<const std::size_t> entites) {
  std::vector<std::string> codes;
  codes.reserve(entites.size());
  // Entities are indices into gazetteer.entrees and must be in range. Two entities that share a
  // code count only once here.
  for (std::size_t e : entites) codes.push_back(gazetteer.entrees[e].code);
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  // Fewer than two distinct codes is not ambiguous, so the list is emptied. For example, three
  // entities that all have code X give an empty list.
  if (codes.size() < 2) codes.clear();
  return codes;
}

Appariement appariement_des_entrees(const Gazetteer& gazetteer, std::span<const std::size_t> entites,
                                    MethodeAppariement methode) {
  Appariement a;
  // The winner is the first entity in the span, not the smallest index. An empty span leaves the
  // code empty and the answer not ambiguous.
  if (!entites.empty()) a.code = gazetteer.entrees[entites.front()].code;
  a.codes_candidats = codes_candidats(gazetteer, entites);
  a.score = 1.0;
  a.ambigu = !a.codes_candidats.empty();
  a.methode = methode;
  return a;
}

void verifier_douteuse(Appariement& appariement, const EnsembleParTexte& douteuses, std::string_view cle,
                       std::span<const std::size_t> entites) {
  const auto trouve = douteuses.find(cle);
  if (trouve == douteuses.end()) return;
  // The form must be doubtful for every entity found. For an empty span all_of holds, so both
  // flags get set.
  const bool toutes =
      std::all_of(entites.begin(), entites.end(), [&](std::size_t e) { return trouve->second.contains(e); });
  if (!toutes) return;
  appariement.ambigu = true;
  appariement.douteuse = true;
}

std::optional<Appariement> appariement_phonetique(
    const Gazetteer& gazetteer, const std::vector<std::pair<std::size_t, double>>& gardees) {
  if (gardees.empty()) return std::nullopt;
  std::pair<std::size_t, double> choisie = gardees.front();
  IndicesEntites entites;
  for (const auto& gardee : gardees) {
    entites.push_back(gardee.first);
    // Ties on similarity go to the lower entity index. For example, (5, 0.9) and (2, 0.9) choose
    // entity 2 whatever the order of the list.
    if (gardee.second > choisie.second || (gardee.second == choisie.second && gardee.first < choisie.first)) {
      choisie = gardee;
    }
  }
  // Sorting the indices has no effect on the codes, which codes_candidats sorts itself, but it
  // keeps the list in index order.
  std::sort(entites.begin(), entites.end());
  Appariement a;
  a.code = gazetteer.entrees[choisie.first].code;
  a.score = choisie.second;
  a.codes_candidats = codes_candidats(gazetteer, entites);
  a.ambigu = !a.codes_candidats.empty();
  a.methode = MethodeAppariement::Phonetique;
  return a;
}

bool est_grammatical(const std::set<std::string, std::less<>>& mots_grammaticaux,
                     const std::vector<std::string>& mots) {
  bool un_mot_plein = false;
  for (const std::string& mot : mots) {
    // Particles are skipped. A list made only of particles therefore returns false, because
    // un_mot_plein stays unset.
    if (!n_est_pas_particule(mot)) continue;
    if (!mots_grammaticaux.contains(mot)) return false;
    un_mot_plein = true;
  }
  return un_mot_plein;
}

}  // namespace pseudonymisation
