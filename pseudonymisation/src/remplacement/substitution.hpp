// The substitution of one document's text: every mention of a person or an
// organisation of the table and every French identifier is replaced by its
// substitute, segment by segment, and every replaced span is recorded. The
// source text itself is never changed. The sending pipeline calls it once per
// document with the whole source text and the bounds of all its segments.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "erreur/erreur.hpp"
#include "gazetteer/reglages_appariement.hpp"
#include "hotes/decisions.hpp"
#include "modele/arbitre.hpp"
#include "modele/envois.hpp"
#include "modele/stockage.hpp"
#include "modele/table.hpp"
#include "regex_fr/motifs.hpp"
#include "scan/index_scan.hpp"

namespace pseudonymisation {

struct TexteSubstitue {
  std::string texte;
  // In text order; their pseudonymised spans follow each other without overlap.
  std::vector<Remplacement> remplacements;
  std::string empreinte;  // SHA-256 of `texte`, lowercase hexadecimal
  // Identifiers of the whole source that no single segment holds (a site only
  // when the user replaces it), in text order: they were not replaced.
  std::vector<Bornes> motifs_a_cheval;
  std::uint64_t nb_ambigus = 0;
  std::uint64_t nb_non_resolus = 0;

  // What the store records of it, borrowed.
  SubstitutionAEnregistrer a_enregistrer() const {
    return {remplacements, empreinte, nb_ambigus, nb_non_resolus};
  }
};

// `segments` are character bounds (debut, fin) in any order; touching ones are
// accepted, overlapping ones refused. Mentions are looked for inside each
// segment, identifiers inside each segment and over the whole text: a site
// the user keeps (`decisions`) stays in clear with every name inside it; a
// site left undecided is not replaced. `codes_exclus` goes to the matching
// index unchanged. When `juge` is given, the compliance gate checks it before
// any real form reaches it, and it sorts the uncertain mentions.
Resultat<TexteSubstitue> substituer(std::string_view source, const std::vector<Bornes>& segments,
                                    const TableCorrespondance& table, const ReglagesAppariement& reglages,
                                    const IndexScan& index,
                                    const std::set<std::string, std::less<>>& codes_exclus,
                                    ArbitreContextuel* juge, const DecisionsHotes* decisions);

}  // namespace pseudonymisation
