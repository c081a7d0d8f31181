// Any text through the inventory's text stages: the harvest's lists are sorted
// and apart, the grouping keeps every surface once with its count, and the
// proposed list, every group taken as a person, always reads back as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "inventaire/graphies.hpp"
#include "inventaire/moisson.hpp"
#include "inventaire/redaction.hpp"
#include "unicode/utf8.hpp"

namespace {

using namespace pseudonymisation::inventaire;

void verifier_liste(const std::vector<SurfaceCandidate>& liste, std::set<std::string>& vues) {
  for (std::size_t i = 0; i < liste.size(); ++i) {
    const SurfaceCandidate& s = liste[i];
    if (s.surface.empty() || s.occurrences == 0 || s.extraits.empty() || s.extraits.size() > 3) std::abort();
    if (s.extraits.size() > s.occurrences) std::abort();
    if (i > 0 && liste[i - 1].surface >= s.surface) std::abort();
    if (!vues.insert(s.surface).second) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  const std::string_view octets(reinterpret_cast<const char*>(donnees), taille);
  // Texts reach the inventory decoded: valid UTF-8 only.
  if (!pseudonymisation::est_utf8_valide(octets)) return 0;
  Moisson moisson = moissonner(octets);
  std::set<std::string> vues;
  verifier_liste(moisson.retenues, vues);
  verifier_liste(moisson.ecartees, vues);

  std::uint64_t total = 0;
  for (const SurfaceCandidate& s : moisson.retenues) total += s.occurrences;
  const std::size_t nombre = moisson.retenues.size();
  const std::vector<GroupeGraphies> groupes = regrouper_graphies(std::move(moisson.retenues));
  std::size_t variantes = 0;
  std::uint64_t total_groupes = 0;
  for (std::size_t i = 0; i < groupes.size(); ++i) {
    variantes += groupes[i].variantes.size();
    total_groupes += groupes[i].occurrences;
    if (groupes[i].variantes.empty() || groupes[i].extraits.size() > 3) std::abort();
    if (i > 0 && groupes[i - 1].occurrences < groupes[i].occurrences) std::abort();
  }
  if (variantes != nombre || total_groupes != total) std::abort();

  // The assistant doubts the first variant of every group, which marks it or
  // every variant of its key.
  std::vector<GroupeJuge> juges;
  for (const GroupeGraphies& g : groupes) {
    juges.push_back({g, Identite{pseudonymisation::Categorie::Personne,
                                 {g.variantes.front()},
                                 pseudonymisation::Genre::Inconnu}});
  }
  const PropositionRedigee proposition = rediger_proposition(juges, moisson.ecartees);
  if (proposition.erreur_relecture) std::abort();
  if (proposition.identites + proposition.basculees != groupes.size()) std::abort();
  return 0;
}
