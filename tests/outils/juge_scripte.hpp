// A judge whose answers the test writes in advance, and which records what it was asked.
#pragma once

#include <deque>
#include <ostream>
#include <vector>

#include "modele/arbitre.hpp"

namespace pseudonymisation {

// Readable failure messages for the elements a judge received.
inline void PrintTo(const ElementArbitrage& e, std::ostream* os) {
  *os << "{surface «" << e.surface << "», contexte «" << e.contexte << "»}";
}

}  // namespace pseudonymisation

namespace pseudonymisation::essais {

class JugeScripte : public ArbitreContextuel {
 public:
  DestinationSurfaces reponse_destination = PosteLocal{};
  bool pour_les_constats = false;
  // Answers of the successive juger_lot calls; an empty queue answers "no verdict" for each element.
  std::deque<std::vector<std::uint8_t>> lots;
  std::uint8_t verdict_unitaire = 255;

  std::vector<std::vector<ElementArbitrage>> lots_recus;
  int destinations_demandees = 0;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> zones;

  std::uint8_t juger(std::string_view surface, std::string_view contexte) override {
    lots_recus.push_back({{std::string(surface), std::string(contexte)}});
    return verdict_unitaire;
  }
  DestinationSurfaces destination() override {
    ++destinations_demandees;
    return reponse_destination;
  }
  std::vector<std::uint8_t> juger_lot(const std::vector<ElementArbitrage>& elements) override {
    lots_recus.push_back(elements);
    if (lots.empty()) return std::vector<std::uint8_t>(elements.size(), 255);
    auto reponse = lots.front();
    lots.pop_front();
    return reponse;
  }
  bool juge_les_constats() override { return pour_les_constats; }
  void poser_zone(std::uint64_t rang, std::uint64_t total) override { zones.emplace_back(rang, total); }
};

}  // namespace pseudonymisation::essais
