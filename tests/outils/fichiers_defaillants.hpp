// The real file system, except for the step a test makes fail, on every path
// or only on those `seulement` accepts. It also counts every call, so that a
// test can check that a refusal touched nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plateforme/fichiers.hpp"

namespace outils_test {

namespace ps = pseudonymisation;

// Each override first increments `appels`, then either returns the configured failure or forwards
// to the process-wide real file system. Holds no file state of its own.
class FichiersDefaillants : public ps::Fichiers {
 public:
  // When set, each `echec_*` holds the cause text that its operation returns as an `ErreurSysteme`
  // instead of touching the disk. Unset means the call goes through. `echec_renommage` serves both
  // rename methods.
  std::optional<std::string> echec_ecriture;
  std::optional<std::string> echec_renommage;
  std::optional<std::string> echec_presence;
  std::optional<std::string> echec_dossiers;
  std::optional<std::string> echec_synchronisation;
  std::optional<std::string> echec_suppression;
  std::optional<std::string> echec_repertoire_courant;
  std::optional<std::string> echec_listage;
  // An empty function targets every path. Otherwise a set failure fires only where it returns
  // true; for renames it receives the destination, not the source.
  std::function<bool(const std::filesystem::path&)> seulement;
  // Incremented before the failure check, so a refused call counts too. A test compares values
  // taken before and after.
  std::size_t appels = 0;

  // `lire`, `existe`, `nature` and `canonique` have no failure field: they only count and forward.
  ps::ResultatSysteme<std::string> lire(const std::filesystem::path& c) override {
    ++appels;
    return reel().lire(c);
  }
  bool existe(const std::filesystem::path& c) override {
    ++appels;
    return reel().existe(c);
  }
  ps::ResultatSysteme<bool> presence(const std::filesystem::path& c) override {
    ++appels;
    if (echec_presence && vise(c)) return echec(*echec_presence);
    return reel().presence(c);
  }
  ps::ResultatSysteme<void> creer_dossiers(const std::filesystem::path& d) override {
    ++appels;
    if (echec_dossiers && vise(d)) return echec(*echec_dossiers);
    return reel().creer_dossiers(d);
  }
  ps::ResultatSysteme<void> ecrire_durable(const std::filesystem::path& c, std::string_view o) override {
    ++appels;
    if (echec_ecriture && vise(c)) return echec(*echec_ecriture);
    return reel().ecrire_durable(c, o);
  }
  ps::ResultatSysteme<void> renommer(const std::filesystem::path& de,
                                     const std::filesystem::path& vers) override {
    ++appels;
    // Filtered on `vers`, so `seulement` can single out the rename onto one target path.
    if (echec_renommage && vise(vers)) return echec(*echec_renommage);
    return reel().renommer(de, vers);
  }
  ps::ResultatSysteme<bool> renommer_sans_remplacer(const std::filesystem::path& de,
                                                    const std::filesystem::path& vers) override {
    ++appels;
    if (echec_renommage && vise(vers)) return echec(*echec_renommage);
    return reel().renommer_sans_remplacer(de, vers);
  }
  ps::ResultatSysteme<void> supprimer(const std::filesystem::path& c) override {
    ++appels;
    if (echec_suppression && vise(c)) return echec(*echec_suppression);
    return reel().supprimer(c);
  }
  ps::ResultatSysteme<void> synchroniser_dossier(const std::filesystem::path& d) override {
    ++appels;
    if (echec_synchronisation && vise(d)) return echec(*echec_synchronisation);
    return reel().synchroniser_dossier(d);
  }
  ps::ResultatSysteme<ps::NatureChemin> nature(const std::filesystem::path& c) override {
    ++appels;
    return reel().nature(c);
  }
  ps::ResultatSysteme<std::filesystem::path> canonique(const std::filesystem::path& c) override {
    ++appels;
    return reel().canonique(c);
  }
  ps::ResultatSysteme<std::filesystem::path> repertoire_courant() override {
    ++appels;
    // No path is involved, so `seulement` is not consulted: once set, this failure applies to
    // every call.
    if (echec_repertoire_courant) return echec(*echec_repertoire_courant);
    return reel().repertoire_courant();
  }
  ps::ResultatSysteme<std::vector<ps::EntreeDossier>> lister_dossier(
      const std::filesystem::path& d) override {
    ++appels;
    if (echec_listage && vise(d)) return echec(*echec_listage);
    return reel().lister_dossier(d);
  }

 private:
  bool vise(const std::filesystem::path& chemin) const { return !seulement || seulement(chemin); }
  // Static: every instance forwards to the same system file system.
  static ps::Fichiers& reel() { return ps::fichiers_du_systeme(); }
  // A `tl::unexpected` converts to any `ResultatSysteme<T>`, so this one helper serves every
  // return type above.
  static tl::unexpected<ps::ErreurSysteme> echec(const std::string& cause) {
    return tl::unexpected(ps::ErreurSysteme{cause});
  }
};

}  // namespace outils_test
