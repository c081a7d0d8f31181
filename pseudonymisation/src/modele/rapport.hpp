// How the engine tells its caller how far a long operation has come. The
// application turns each report into an event for the interface; the engine
// never waits on a reporter and never learns whether a report was shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pseudonymisation {

// `masquer` marks a text the interface must not show (a path, a folder id):
// the text is still handed over, and a diagnostic reporter may print it.
// Implementations never fail and may be called from several threads at once.
class RapportAvancement {
 public:
  virtual ~RapportAvancement() = default;

  virtual void ouvrir_etape(std::string_view libelle, std::size_t nombre) = 0;
  virtual void poser_etape(std::uint32_t rang, std::uint32_t sur, std::string_view libelle, bool masquer) = 0;
  virtual void avancer(std::uint64_t fait, std::optional<std::uint64_t> total, std::string_view texte,
                       bool masquer) = 0;
  virtual void montrer_apercu(std::string_view texte, bool masquer) = 0;
};

// For callers that have nothing to show.
class RapportMuet final : public RapportAvancement {
 public:
  void ouvrir_etape(std::string_view, std::size_t) override {}
  void poser_etape(std::uint32_t, std::uint32_t, std::string_view, bool) override {}
  void avancer(std::uint64_t, std::optional<std::uint64_t>, std::string_view, bool) override {}
  void montrer_apercu(std::string_view, bool) override {}
};

}  // namespace pseudonymisation
