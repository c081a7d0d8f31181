// The web sites of a text, one row per distinct host with one or two short
// extracts, for the user's keep-or-replace decision before copies are written.
// A site named after an organisation of the table is not asked about.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "modele/table.hpp"

namespace pseudonymisation {

struct LigneSite {
  std::string hote;  // as normaliser_hote gives it
  std::vector<std::string> extraits;

  friend bool operator==(const LigneSite&, const LigneSite&) = default;
};

// The names under which a host may designate an organisation, in look-up
// order: the host, the host without its top-level domain, and the left part
// of that name when it still holds a "." and is 6 characters or longer. An
// IPv4 address is looked up only whole.
std::vector<std::string> candidats_de_nom(std::string_view hote);

// The characters [debut, fin) with up to 28 characters on each side, "…"
// marking a side that was cut.
std::string extrait_autour(std::u32string_view caracteres, std::size_t debut, std::size_t fin);

// Whether a candidate name is exactly, or in normalised spelling, an
// organisation of the table.
using NommeUneOrganisation = std::function<bool(std::string_view nom)>;

// The site rows of a text, sorted by host in byte order, leaving out the sites
// whose name `nomme_une_organisation` recognises.
std::vector<LigneSite> sites_du_texte(std::string_view texte,
                                      const NommeUneOrganisation& nomme_une_organisation);

// The site rows of a text, leaving out a site when one of its names is, in
// exact or normalised spelling, an organisation of the table (only the
// table's entries are read). A phonetic or approximate likeness, or a
// person's name, does not leave it out: the user still decides.
std::vector<LigneSite> hotes_du_texte(std::string_view texte, const TableCorrespondance& table);

}  // namespace pseudonymisation
