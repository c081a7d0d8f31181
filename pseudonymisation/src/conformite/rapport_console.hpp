// Progress as plain diagnostic lines on the standard error stream, for
// callers that show no progress events (tools, tests, a console run).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "modele/rapport.hpp"

namespace pseudonymisation {

// Stateless. Each line goes out in one write, so lines from several threads
// never mix; a stream that cannot be written loses the line silently. The
// hiding flag is ignored: this output is for the person running the program.
class RapportConsole final : public RapportAvancement {
 public:
  void ouvrir_etape(std::string_view libelle, std::size_t nombre) override;
  // "[rang/sur] libelle"
  void poser_etape(std::uint32_t rang, std::uint32_t sur, std::string_view libelle, bool masquer) override;
  // Six spaces, then the text.
  void avancer(std::uint64_t fait, std::optional<std::uint64_t> total, std::string_view texte,
               bool masquer) override;
  void montrer_apercu(std::string_view texte, bool masquer) override;
};

}  // namespace pseudonymisation
