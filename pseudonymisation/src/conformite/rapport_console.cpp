/*
 * Writes progress to standard error as one formatted line per call, ignoring counts and hiding
 * flags.
 */
#include "conformite/rapport_console.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <string>

namespace pseudonymisation {

namespace {

// One fwrite per line: the stream's own lock keeps the line whole.
void ecrire_ligne(std::string ligne) {
  // The newline is added before writing so that the line and its end leave in the same fwrite.
  ligne += '\n';
  std::fwrite(ligne.data(), 1, ligne.size(), stderr);
}

}  // namespace

// Opening a step writes nothing; only posed steps and progress texts appear.
void RapportConsole::ouvrir_etape(std::string_view, std::size_t) {}

void RapportConsole::poser_etape(std::uint32_t rang, std::uint32_t sur, std::string_view libelle, bool) {
  ecrire_ligne(fmt::format("[{}/{}] {}", rang, sur, libelle));
}

void RapportConsole::avancer(std::uint64_t, std::optional<std::uint64_t>, std::string_view texte, bool) {
  ecrire_ligne(fmt::format("      {}", texte));
}

void RapportConsole::montrer_apercu(std::string_view texte, bool) { ecrire_ligne(std::string(texte)); }

}  // namespace pseudonymisation
