// Restitution of real identities: a text that came out of the pseudonymisation
// (typically a numbered copy read back, after the user or an assistant worked
// on it) gets its real names and identifiers back, with the correspondence
// table of its copies folder and the return pairs known for that folder. The
// restitution run of the application calls depseudonymiser once per restored
// document and writes the answer through the output guard; nothing here reads
// or writes a file.
//
// Nothing is guessed. Two passes: the return pairs first (the exact
// substitutes the copies show, identifiers included), then the surfaces the
// table gives each identity (candidats.hpp) over the rest of the text. What
// cannot be attributed to exactly one real form is left as it stands and
// counted: a substitute the pairs bind to several real values (typed labels
// and unresolved mentions are numbered per document, so «[TELEPHONE_1]» of
// one copy is not that of another), a surface claimed by several identities,
// an identity touched by a duplicated code, a table code, an identity without
// real form. Nothing inside a token holding «@» (an e-mail address) is
// touched by the second pass. Dates are never shifted back.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "depseudonymisation/candidats.hpp"
#include "modele/envois.hpp"
#include "modele/table.hpp"

namespace pseudonymisation {

// The table's own counts come with StatistiquesTable.
struct TexteRestitue : StatistiquesTable {
  // The clear-text banner, the paragraph of counts, a separator, the restored text.
  std::string texte;
  std::map<std::string, std::uint64_t> rendues_par_code;       // both passes
  std::map<std::string, std::uint64_t> ambigues_par_marqueur;  // occurrences left, per collision marker
  std::uint64_t nb_repli = 0;                                  // restored through a REPLI form
  std::uint64_t nb_codes_laisses = 0;                          // table codes met and left
  std::uint64_t nb_occurrences_sans_forme = 0;
  std::uint64_t nb_occurrences_dupliquees = 0;
  std::uint64_t nb_formes_contestees = 0;
  std::uint64_t nb_etiquettes_inconnu = 0;  // "[INCONNU_n]" left in the restored text
  // Substitutes of the pairs bound to two real values or more, and their
  // occurrences left in this text.
  std::uint64_t nb_substituts_equivoques = 0;
  std::uint64_t nb_occurrences_equivoques = 0;
};

// Never fails: an empty text, table or pair list gives fewer replacements and
// zero counts, with the banner and the counts all the same.
TexteRestitue depseudonymiser(std::string_view texte, const TableCorrespondance& table,
                              const std::vector<PaireRetour>& paires);

}  // namespace pseudonymisation
