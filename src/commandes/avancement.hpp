// Progress of the long runs, as the interface's progress bar receives it: one
// event "pseudo-avancement" per report, carrying an Avancement whose absent
// fields are left out of the JSON object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "json/json.hpp"
#include "modele/rapport.hpp"

namespace pseudonymisation::commandes {

inline constexpr std::string_view EVENEMENT_AVANCEMENT = "pseudo-avancement";

struct Avancement {
  std::optional<std::uint32_t> fichier;   // rank of the current file, from 1
  std::optional<std::uint32_t> fichiers;  // files of the run
  std::optional<std::string> etape;
  std::optional<std::uint32_t> rang;  // rank of the current step, from 1
  std::optional<std::uint32_t> sur;
  std::optional<std::uint64_t> fait;
  std::optional<std::uint64_t> total;
  std::optional<std::string> apercu;  // a line shown under the bar
};

// Where events go: the shell, which pushes them to every listener of the
// page; tests record them. Never fails from the caller's side (an event that
// cannot be delivered is dropped) and may be called from several threads at
// once; events reach the page in the order the calls arrive.
class RecepteurEvenements {
 public:
  virtual ~RecepteurEvenements() = default;
  virtual void emettre(std::string_view evenement, std::string_view charge_json) = 0;
};

// The engine's and the inventory's progress reporter for the interface. Each
// call that passes its rule emits one event at once; nothing is merged,
// throttled or reordered. Holds no lock: the run's workers may share one.
class EmetteurAvancement final : public RapportAvancement {
 public:
  explicit EmetteurAvancement(RecepteurEvenements& recepteur) : recepteur_(recepteur) {}

  void ouvrir_etape(std::string_view libelle, std::size_t nombre) override;
  void poser_etape(std::uint32_t rang, std::uint32_t sur, std::string_view libelle, bool masquer) override;
  void avancer(std::uint64_t fait, std::optional<std::uint64_t> total, std::string_view texte,
               bool masquer) override;
  void montrer_apercu(std::string_view texte, bool masquer) override;

  // The copy run's own event before each file.
  void emettre(const Avancement& avancement);

 private:
  RecepteurEvenements& recepteur_;
};

}  // namespace pseudonymisation::commandes

namespace pseudonymisation {

template <>
struct EnregistrementJson<commandes::Avancement> {
  using A = commandes::Avancement;
  static constexpr std::string_view nom = "Avancement";
  static constexpr auto champs = std::tuple{
      defaut("fichier", &A::fichier), defaut("fichiers", &A::fichiers), defaut("etape", &A::etape),
      defaut("rang", &A::rang),       defaut("sur", &A::sur),           defaut("fait", &A::fait),
      defaut("total", &A::total),     defaut("apercu", &A::apercu),
  };
};

}  // namespace pseudonymisation
