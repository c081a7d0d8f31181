// Shared by the store's tests: a clock the test sets, with the shared fresh
// folder and the file system that delegates to the real one but can fail one step.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "outils/dossiers.hpp"
#include "outils/fichiers_defaillants.hpp"
#include "plateforme/fichiers.hpp"
#include "plateforme/horloge.hpp"

namespace pseudonymisation::depot::essai {

namespace fs = std::filesystem;

class HorlogeFixe : public Horloge {
 public:
  Instant instant = std::chrono::sys_days{std::chrono::year{2025} / 3 / 14} + std::chrono::hours{9} +
                    std::chrono::minutes{26} + std::chrono::milliseconds{53120};
  Instant maintenant() override { return instant; }
};

using outils_test::chemin_neuf;
using outils_test::dossier_neuf;
using outils_test::FichiersDefaillants;

inline std::string lire_fichier(const fs::path& chemin) {
  return fichiers_du_systeme().lire(chemin).value_or("(absent)");
}

inline void ecrire_fichier(const fs::path& chemin, std::string_view octets) {
  fs::create_directories(chemin.parent_path());
  (void)fichiers_du_systeme().ecrire_durable(chemin, octets);
}

}  // namespace pseudonymisation::depot::essai
