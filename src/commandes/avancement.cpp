/*
 * Turns the engine's progress calls into Avancement records and sends each one, as JSON under the
 * event name pseudo-avancement, to the sink. Each call emits at most one event, and a label or
 * preview line is left out when it is empty or masked.
 */
#include "commandes/avancement.hpp"

#include <algorithm>
#include <limits>

namespace pseudonymisation::commandes {

void EmetteurAvancement::emettre(const Avancement& avancement) {
  recepteur_.emettre(EVENEMENT_AVANCEMENT, ecrire_json(avancement));
}

void EmetteurAvancement::ouvrir_etape(std::string_view libelle, std::size_t nombre) {
  // A step with no items emits nothing. A count above the 32-bit range is capped, so 5000000000
  // items show as sur = 4294967295.
  if (nombre == 0) return;
  const auto sur =
      static_cast<std::uint32_t>(std::min<std::size_t>(nombre, std::numeric_limits<std::uint32_t>::max()));
  emettre({.etape = std::string(libelle), .rang = 1, .sur = sur});
}

void EmetteurAvancement::poser_etape(std::uint32_t rang, std::uint32_t sur, std::string_view libelle,
                                     bool masquer) {
  Avancement a{.rang = rang, .sur = sur};
  if (!libelle.empty() && !masquer) a.etape = std::string(libelle);
  emettre(a);
}

void EmetteurAvancement::avancer(std::uint64_t fait, std::optional<std::uint64_t> total,
                                 std::string_view texte, bool masquer) {
  Avancement a{.fait = fait, .total = total};
  if (!texte.empty() && !masquer) a.apercu = std::string(texte);
  emettre(a);
}

void EmetteurAvancement::montrer_apercu(std::string_view texte, bool masquer) {
  if (texte.empty() || masquer) return;
  emettre({.apercu = std::string(texte)});
}

}  // namespace pseudonymisation::commandes
