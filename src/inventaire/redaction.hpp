// The last step of the inventory: the judged groups become the proposed list,
// in the typed-list format that `lire_saisie` reads (one entry per person or
// organisation, codes P1, P2... and O1, O2...), and the Markdown report on
// everything the operator must decide. The list is read back before it is
// answered: an entry that the parser would read otherwise than it was meant
// is never proposed. Nothing is written to disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inventaire/graphies.hpp"
#include "inventaire/moisson.hpp"
#include "inventaire/verdict.hpp"

namespace pseudonymisation::inventaire {

struct PropositionRedigee {
  std::string texte_table;
  std::string rapport;
  // Why reading the table back did not give the entries meant; the list
  // must then not be shown.
  std::optional<std::string> erreur_relecture;
  std::uint64_t identites = 0;     // entries of the table
  std::uint64_t ambigues = 0;      // lines left to the operator
  std::uint64_t mots_communs = 0;  // groups judged common words
  std::uint64_t basculees = 0;     // identities kept out: their only spelling was doubtful

  friend bool operator==(const PropositionRedigee&, const PropositionRedigee&) = default;
};

// Never fails: a failed reading back is told in `erreur_relecture`.
// `ecartees` are the surfaces that the harvest set aside, in its order.
PropositionRedigee rediger_proposition(const std::vector<GroupeJuge>& groupes,
                                       const std::vector<SurfaceCandidate>& ecartees);

// The report's line for a group that the operator must decide: its variants,
// count and reason, then its warnings and extracts indented below.
std::string ligne_a_trancher(const GroupeGraphies& groupe, std::string_view raison);

// The sentence that refuses the whole proposition when its table could not
// be read back as written; nothing when it can be shown.
std::optional<std::string> refus_de_relecture(const PropositionRedigee& proposition);

}  // namespace pseudonymisation::inventaire
