/*
 * Linux application data folder. It is XDG_DATA_HOME joined with the identifier when that variable
 * is set and absolute, otherwise HOME/.local/share/identifier, otherwise an error.
 */
#include <cstdlib>

#include "plateforme/donnees_application.hpp"

namespace pseudonymisation {

namespace {

// Answers an empty path both for an unset variable and for a relative one, so callers test only
// empty(). For example, XDG_DATA_HOME=data counts as unset.
std::filesystem::path variable_absolue(const char* nom) {
  const char* valeur = std::getenv(nom);
  if (valeur == nullptr) return {};
  std::filesystem::path chemin(valeur);
  return chemin.is_absolute() ? chemin : std::filesystem::path();
}

class DonneesApplicationLinux final : public DonneesApplication {
 public:
  explicit DonneesApplicationLinux(std::string identifiant) : identifiant_(std::move(identifiant)) {}

  ResultatSysteme<std::filesystem::path> dossier_donnees() override {
    if (auto xdg = variable_absolue("XDG_DATA_HOME"); !xdg.empty()) return xdg / identifiant_;
    if (auto maison = variable_absolue("HOME"); !maison.empty()) {
      return maison / ".local" / "share" / identifiant_;
    }
    return tl::unexpected(ErreurSysteme{"ni XDG_DATA_HOME ni HOME ne donnent un dossier absolu"});
  }

 private:
  std::string identifiant_;
};

}  // namespace

std::unique_ptr<DonneesApplication> donnees_application_du_systeme(std::string identifiant) {
  return std::make_unique<DonneesApplicationLinux>(std::move(identifiant));
}

}  // namespace pseudonymisation
