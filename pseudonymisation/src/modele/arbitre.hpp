// The judge the engine asks whether a surface of a text names someone. The
// application implements it with the user's local assistant; tests script it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pseudonymisation {

// One question to the judge: the characters of the mention or finding, and
// the sentence around it.
struct ElementArbitrage {
  std::string surface;
  std::string contexte;
  friend bool operator==(const ElementArbitrage&, const ElementArbitrage&) = default;
};

// Verdict bytes; any other value means no usable verdict for that element.
inline constexpr std::uint8_t verdict_nom = 0;
inline constexpr std::uint8_t verdict_contenu = 1;

// Where the real surfaces a judge receives go.
struct PosteLocal {
  friend bool operator==(const PosteLocal&, const PosteLocal&) = default;
};
struct Endpoint {
  std::string adresse;
  friend bool operator==(const Endpoint&, const Endpoint&) = default;
};
struct NonDeclaree {
  friend bool operator==(const NonDeclaree&, const NonDeclaree&) = default;
};
using DestinationSurfaces = std::variant<PosteLocal, Endpoint, NonDeclaree>;

class ArbitreContextuel {
 public:
  virtual ~ArbitreContextuel() = default;

  // One surface and its sentence: one verdict byte.
  virtual std::uint8_t juger(std::string_view surface, std::string_view contexte) = 0;
  virtual DestinationSurfaces destination() = 0;
  // One verdict per element, in the same order; never fails (no verdict is a value).
  virtual std::vector<std::uint8_t> juger_lot(const std::vector<ElementArbitrage>& elements) = 0;
  // True for a judge of the findings of pseudonymised text, false for the mentions of source text.
  virtual bool juge_les_constats() = 0;
  // Which zone of how many is being judged, for the judge's progress lines.
  virtual void poser_zone(std::uint64_t rang, std::uint64_t total) = 0;
};

}  // namespace pseudonymisation
