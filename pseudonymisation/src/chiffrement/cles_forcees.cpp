/*
 * A process-wide map from folder name to key, behind a shared mutex: lookups take a shared lock
 * and may run together, while forcer_cle takes the lock exclusively and replaces any key already
 * held for that folder.
 */
#include "chiffrement/cles_forcees.hpp"

#include <map>
#include <mutex>
#include <shared_mutex>

namespace pseudonymisation {

namespace {

struct Registre {
  std::shared_mutex verrou;
  std::map<std::string, Cle, std::less<>> cles;
};

Registre& registre() {
  static Registre r;
  return r;
}

}  // namespace

std::optional<Cle> cle_forcee(std::string_view dossier) {
  Registre& r = registre();
  std::shared_lock lecture(r.verrou);
  const auto trouvee = r.cles.find(dossier);
  if (trouvee == r.cles.end()) return std::nullopt;
  return trouvee->second;
}

void forcer_cle(std::string dossier, const Cle& cle) {
  Registre& r = registre();
  std::unique_lock ecriture(r.verrou);
  r.cles.insert_or_assign(std::move(dossier), cle);
}

}  // namespace pseudonymisation
