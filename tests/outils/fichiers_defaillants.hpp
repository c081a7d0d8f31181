// The real file system, except for the step a test makes fail.
#pragma once

#include <optional>
#include <string>

#include "plateforme/fichiers.hpp"

namespace outils_test {

namespace pp = pseudonymisation::plateforme;

class FichiersDefaillants : public pp::Fichiers {
 public:
  std::optional<std::string> echec_ecriture;
  std::optional<std::string> echec_renommage;

  pp::ResultatSysteme<std::string> lire(const std::filesystem::path& c) override { return reel().lire(c); }
  bool existe(const std::filesystem::path& c) override { return reel().existe(c); }
  pp::ResultatSysteme<void> ecrire_durable(const std::filesystem::path& c, std::string_view o) override {
    if (echec_ecriture) return tl::unexpected(pp::ErreurSysteme{*echec_ecriture});
    return reel().ecrire_durable(c, o);
  }
  pp::ResultatSysteme<void> renommer(const std::filesystem::path& de,
                                     const std::filesystem::path& vers) override {
    if (echec_renommage) return tl::unexpected(pp::ErreurSysteme{*echec_renommage});
    return reel().renommer(de, vers);
  }
  pp::ResultatSysteme<void> supprimer(const std::filesystem::path& c) override { return reel().supprimer(c); }
  pp::ResultatSysteme<void> synchroniser_dossier(const std::filesystem::path& d) override {
    return reel().synchroniser_dossier(d);
  }

 private:
  static pp::Fichiers& reel() { return pp::fichiers_du_systeme(); }
};

}  // namespace outils_test
