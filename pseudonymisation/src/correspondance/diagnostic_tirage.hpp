// Whether a drawn table is sound: no fake name that collides with or sounds
// like a real spelling, no duplicated fake name, no entry left without one,
// no code used twice. Shared by the preparation and the re-opening of a table.
#pragma once

#include <cstdint>

#include "erreur/erreur.hpp"
#include "modele/table.hpp"

namespace pseudonymisation {

struct DiagnosticTirage {
  std::uint64_t collisions = 0;
  std::uint64_t pseudonymes_dupliques = 0;
  std::uint64_t entrees_sans_pseudonyme = 0;
  std::uint64_t codes_multiples = 0;

  bool sain() const {
    return collisions == 0 && pseudonymes_dupliques == 0 && entrees_sans_pseudonyme == 0 &&
           codes_multiples == 0;
  }
  friend bool operator==(const DiagnosticTirage&, const DiagnosticTirage&) = default;
};

// Whether a fake name typed by the reviewer (its code in substituts_saisis)
// counts for sounding like a real spelling. The typed name was checked when
// it was typed: it may not be a real spelling, but it may sound like one.
// The re-opening of a table must accept what the review accepted, so it does
// not count those sounds; a typed name equal to a real spelling still counts.
enum class SonsDesSaisis : std::uint8_t { Comptes, Ignores };

DiagnosticTirage diagnostiquer_tirage(const TableCorrespondance& table,
                                      SonsDesSaisis sons_des_saisis = SonsDesSaisis::Comptes);

// The TirageImpossible refusal of an unsound draw; `reprise` when the table was re-opened.
ErreurPseudonymisation refuser_tirage(const DiagnosticTirage& diagnostic, bool reprise);

}  // namespace pseudonymisation
