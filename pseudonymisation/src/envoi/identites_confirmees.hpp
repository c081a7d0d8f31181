// The residual findings the user confirmed as real identities (verdict
// "identite"): replaced in the outgoing text of a sending, then carried back
// into the pseudonymised text of the whole document and its replacement list,
// which the store records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "erreur/erreur.hpp"
#include "modele/table.hpp"
#include "remplacement/substitution.hpp"
#include "scan/constat.hpp"
#include "verdicts_manuels/application.hpp"

namespace pseudonymisation {

// The text of one included segment in the outgoing text, and the span of the
// pseudonymised text it was copied from: both spans have the same length.
struct PassageEnvoye {
  std::uint64_t debut_envoi = 0;
  std::uint64_t fin_envoi = 0;
  std::uint64_t debut_pseudo = 0;
  std::uint64_t fin_pseudo = 0;
  friend bool operator==(const PassageEnvoye&, const PassageEnvoye&) = default;
};

// One confirmed finding replaced in the outgoing text.
struct IdentiteConfirmee {
  std::string substitut;
  std::string surface;      // as it stood in the outgoing text
  std::string code;         // the table entry it is attributed to
  std::uint64_t debut = 0;  // in the outgoing text before any replacement
  std::uint64_t fin = 0;
  friend bool operator==(const IdentiteConfirmee&, const IdentiteConfirmee&) = default;
};

struct IdentitesRemplacees {
  std::string texte;
  std::vector<IdentiteConfirmee> identites;  // from the end of the text to its start
};

// Each confirmed finding gets the substitute its first code's entry gives the
// surface (a family name shared by all its codes first, when it names two or
// more); of overlapping findings only the longest, then the one starting
// later, is replaced. Sets `identites_remplacees` of `bilan`. DonneeInvalide
// for a first code that names no entry, or the error of the substitute.
Resultat<IdentitesRemplacees> substituer_identites_confirmees(std::string texte_envoi,
                                                              const std::vector<Constat>& confirmes,
                                                              const TableCorrespondance& table,
                                                              BilanVerdicts& bilan);

// Appends one replacement per identity that lies inside one passage, whose
// source text is exactly its surface and which overlaps no other identity
// carried back; the pseudonymised text, the later replacements' spans and the
// fingerprint follow. An identity that cannot be carried back stays replaced
// in the outgoing text only.
void integrer_identites_confirmees(TexteSubstitue& substitution, std::string_view source,
                                   const std::vector<PassageEnvoye>& passages,
                                   const std::vector<IdentiteConfirmee>& identites);

}  // namespace pseudonymisation
