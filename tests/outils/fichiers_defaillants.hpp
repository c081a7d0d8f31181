// The real file system, except for the step a test makes fail. It also counts
// every call, so that a test can check that a refusal touched nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "plateforme/fichiers.hpp"

namespace outils_test {

namespace pp = pseudonymisation;

class FichiersDefaillants : public pp::Fichiers {
 public:
  std::optional<std::string> echec_ecriture;
  std::optional<std::string> echec_renommage;
  std::optional<std::string> echec_dossiers;
  std::optional<std::string> echec_suppression;
  std::optional<std::string> echec_repertoire_courant;
  std::size_t appels = 0;

  pp::ResultatSysteme<std::string> lire(const std::filesystem::path& c) override {
    ++appels;
    return reel().lire(c);
  }
  bool existe(const std::filesystem::path& c) override {
    ++appels;
    return reel().existe(c);
  }
  pp::ResultatSysteme<bool> presence(const std::filesystem::path& c) override {
    ++appels;
    return reel().presence(c);
  }
  pp::ResultatSysteme<void> creer_dossiers(const std::filesystem::path& d) override {
    ++appels;
    if (echec_dossiers) return tl::unexpected(pp::ErreurSysteme{*echec_dossiers});
    return reel().creer_dossiers(d);
  }
  pp::ResultatSysteme<void> ecrire_durable(const std::filesystem::path& c, std::string_view o) override {
    ++appels;
    if (echec_ecriture) return tl::unexpected(pp::ErreurSysteme{*echec_ecriture});
    return reel().ecrire_durable(c, o);
  }
  pp::ResultatSysteme<void> renommer(const std::filesystem::path& de,
                                     const std::filesystem::path& vers) override {
    ++appels;
    if (echec_renommage) return tl::unexpected(pp::ErreurSysteme{*echec_renommage});
    return reel().renommer(de, vers);
  }
  pp::ResultatSysteme<void> supprimer(const std::filesystem::path& c) override {
    ++appels;
    if (echec_suppression) return tl::unexpected(pp::ErreurSysteme{*echec_suppression});
    return reel().supprimer(c);
  }
  pp::ResultatSysteme<void> synchroniser_dossier(const std::filesystem::path& d) override {
    ++appels;
    return reel().synchroniser_dossier(d);
  }
  pp::ResultatSysteme<pp::NatureChemin> nature(const std::filesystem::path& c) override {
    ++appels;
    return reel().nature(c);
  }
  pp::ResultatSysteme<std::filesystem::path> canonique(const std::filesystem::path& c) override {
    ++appels;
    return reel().canonique(c);
  }
  pp::ResultatSysteme<std::filesystem::path> repertoire_courant() override {
    ++appels;
    if (echec_repertoire_courant) return tl::unexpected(pp::ErreurSysteme{*echec_repertoire_courant});
    return reel().repertoire_courant();
  }

 private:
  static pp::Fichiers& reel() { return pp::fichiers_du_systeme(); }
};

}  // namespace outils_test
