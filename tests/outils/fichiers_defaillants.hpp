// The real file system, except for the step a test makes fail.
#pragma once

#include <optional>
#include <string>

#include "plateforme/fichiers.hpp"

namespace outils_test {

class FichiersDefaillants : public pseudonymisation::Fichiers {
 public:
  std::optional<std::string> echec_ecriture;
  std::optional<std::string> echec_renommage;

  pseudonymisation::ResultatSysteme<std::string> lire(const std::filesystem::path& c) override {
    return reel().lire(c);
  }
  bool existe(const std::filesystem::path& c) override { return reel().existe(c); }
  pseudonymisation::ResultatSysteme<void> ecrire_durable(const std::filesystem::path& c,
                                                         std::string_view o) override {
    if (echec_ecriture) return tl::unexpected(pseudonymisation::ErreurSysteme{*echec_ecriture});
    return reel().ecrire_durable(c, o);
  }
  pseudonymisation::ResultatSysteme<void> renommer(const std::filesystem::path& de,
                                                   const std::filesystem::path& vers) override {
    if (echec_renommage) return tl::unexpected(pseudonymisation::ErreurSysteme{*echec_renommage});
    return reel().renommer(de, vers);
  }
  pseudonymisation::ResultatSysteme<void> supprimer(const std::filesystem::path& c) override {
    return reel().supprimer(c);
  }
  pseudonymisation::ResultatSysteme<void> synchroniser_dossier(const std::filesystem::path& d) override {
    return reel().synchroniser_dossier(d);
  }

 private:
  static pseudonymisation::Fichiers& reel() { return pseudonymisation::fichiers_du_systeme(); }
};

}  // namespace outils_test
