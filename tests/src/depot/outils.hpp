// Shared by the store's tests: a fresh folder, a clock the test sets, and a
// file system that delegates to the real one but can fail one step.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "plateforme/fichiers.hpp"
#include "plateforme/horloge.hpp"

namespace pseudonymisation::depot::essai {

namespace fs = std::filesystem;

inline fs::path dossier_neuf(const std::string& nom) {
  const fs::path d = fs::temp_directory_path() / ("pseudo-depot-" + nom + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  return d;
}

class HorlogeFixe : public Horloge {
 public:
  Instant instant = std::chrono::sys_days{std::chrono::year{2025} / 3 / 14} + std::chrono::hours{9} +
                    std::chrono::minutes{26} + std::chrono::milliseconds{53120};
  Instant maintenant() override { return instant; }
};

class FichiersDefaillants : public Fichiers {
 public:
  std::optional<std::string> echec_ecriture;
  std::optional<std::string> echec_renommage;
  std::optional<std::string> echec_presence;
  std::optional<std::string> echec_dossiers;
  std::optional<std::string> echec_synchronisation;

  ResultatSysteme<std::string> lire(const fs::path& c) override { return fichiers_du_systeme().lire(c); }
  bool existe(const fs::path& c) override { return fichiers_du_systeme().existe(c); }
  ResultatSysteme<bool> presence(const fs::path& c) override {
    if (echec_presence) return tl::unexpected(ErreurSysteme{*echec_presence});
    return fichiers_du_systeme().presence(c);
  }
  ResultatSysteme<void> creer_dossiers(const fs::path& d) override {
    if (echec_dossiers) return tl::unexpected(ErreurSysteme{*echec_dossiers});
    return fichiers_du_systeme().creer_dossiers(d);
  }
  ResultatSysteme<void> ecrire_durable(const fs::path& c, std::string_view o) override {
    if (echec_ecriture) return tl::unexpected(ErreurSysteme{*echec_ecriture});
    return fichiers_du_systeme().ecrire_durable(c, o);
  }
  ResultatSysteme<void> renommer(const fs::path& de, const fs::path& vers) override {
    if (echec_renommage) return tl::unexpected(ErreurSysteme{*echec_renommage});
    return fichiers_du_systeme().renommer(de, vers);
  }
  ResultatSysteme<void> supprimer(const fs::path& c) override { return fichiers_du_systeme().supprimer(c); }
  ResultatSysteme<void> synchroniser_dossier(const fs::path& d) override {
    if (echec_synchronisation) return tl::unexpected(ErreurSysteme{*echec_synchronisation});
    return fichiers_du_systeme().synchroniser_dossier(d);
  }
};

inline std::string lire_fichier(const fs::path& chemin) {
  return fichiers_du_systeme().lire(chemin).value_or("(absent)");
}

inline void ecrire_fichier(const fs::path& chemin, std::string_view octets) {
  fs::create_directories(chemin.parent_path());
  (void)fichiers_du_systeme().ecrire_durable(chemin, octets);
}

}  // namespace pseudonymisation::depot::essai
