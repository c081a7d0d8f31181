// Running a piece of our own code in a child process, so that a crash, a
// runaway allocation or a hang inside it (a third-party extractor on hostile
// input) ends the child and never this process. No program is executed: the
// child is a copy of this process that runs `travail` and exits.
//
// One implementation per platform (processus_linux.cpp).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "plateforme/fichiers.hpp"

namespace pseudonymisation {

struct LimitesProcessus {
  // Address space the child may add to what it inherits from this process.
  std::uint64_t memoire = std::uint64_t{2} << 30;
  std::chrono::seconds processeur{60};
  std::chrono::milliseconds delai{std::chrono::seconds(120)};  // wall clock, from the start
  std::size_t sortie_max = std::size_t{512} << 20;             // bytes the child may hand back
};

enum class FinProcessus : std::uint8_t {
  Sortie,            // the child returned from `travail`: `code` is its value
  Interrompu,        // killed by a signal (a crash, the processor limit) or ended some other way
  DelaiDepasse,      // still running at the deadline: killed
  SortieTropLongue,  // wrote more than sortie_max: killed
};

struct IssueProcessus {
  FinProcessus fin = FinProcessus::Interrompu;
  int code = 0;
  std::string sortie;  // everything the child wrote, in order
};

// Writes bytes back to the parent; false once the parent stopped listening.
using EcrireVersParent = std::function<bool(std::string_view)>;

// False in builds under AddressSanitizer, which reserves terabytes of address
// space up front: there the memory limit is not applied (the processor limit
// and the deadline still are).
bool limite_de_memoire_appliquee();

// `travail` runs in the child and its result (0 to 125) is the child's exit
// code; an exception escaping it ends the child as Interrompu. The child never
// returns into the caller's code. A failure to start the child is an ErreurSysteme.
ResultatSysteme<IssueProcessus> executer_dans_un_fils(
    const std::function<int(const EcrireVersParent&)>& travail, const LimitesProcessus& limites);

}  // namespace pseudonymisation
