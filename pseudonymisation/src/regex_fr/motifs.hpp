// French identifiers found in a text: telephone numbers, e-mail addresses,
// web sites, IBANs, SIRET/SIREN numbers and NIRs. Positions are character
// (code point) indexes; `fin` is exclusive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pseudonymisation {

// Declaration order is the stored value (0 to 6).
enum class TypeMotif : std::uint8_t { Telephone, Courriel, Site, Iban, Siret, Siren, Nir };

// The kind's code text ("tel", "mail", "site", "iban", "siret", "siren", "nir").
std::string_view code_motif(TypeMotif type);
// The kind whose code text is exactly `code`, if any.
std::optional<TypeMotif> motif_du_code(std::string_view code);
// The label of a residual finding of this kind ("téléphone (regex)"...).
std::string_view libelle_motif(TypeMotif type);

struct MotifTrouve {
  std::uint64_t debut = 0;
  std::uint64_t fin = 0;
  TypeMotif type = TypeMotif::Telephone;

  friend bool operator==(const MotifTrouve&, const MotifTrouve&) = default;
};

using Bornes = std::pair<std::uint64_t, std::uint64_t>;

struct MotifsTrouves {
  std::vector<MotifTrouve> motifs;  // sorted by debut, pairwise disjoint
  // Pieces of telephone numbers (three or four pairs of digits) that a
  // segment boundary may have cut, in text order.
  std::vector<Bornes> fragments;
};

// Never fails; one pass per kind over the characters of the text.
MotifsTrouves detecter_motifs(std::string_view texte);

}  // namespace pseudonymisation
