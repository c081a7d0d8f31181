// A residual finding: a place of outgoing text where a real spelling of the
// table, or a French identifier, is still readable.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "regex_fr/motifs.hpp"

namespace pseudonymisation {

// Which spelling of a real form an index record stands for; a smaller value
// is the more faithful spelling. Declaration order is the stored value.
enum class VarianteConstat : std::uint8_t { FormeEntiere, Soudure, JetonDePersonneIsole };

// "forme entière", "soudure", "jeton de personne isolé"; "variante non
// renseignée" without a variant.
std::string_view libelle_variante(std::optional<VarianteConstat> variante);

// Kind of a finding. The pattern kinds follow TypeMotif: kind k is k + 3.
enum class TypeConstat : std::uint8_t {
  FormeComplete,
  JetonContenant,
  SousChaineBrute,
  TelephoneRegex,
  CourrielRegex,
  SiteRegex,
  IbanRegex,
  SiretRegex,
  SirenRegex,
  NirRegex,
};

TypeConstat type_constat_du_motif(TypeMotif type);
bool est_constat_de_motif(TypeConstat type);
// "forme complète", "jeton contenant", "sous-chaîne brute", "téléphone (regex)"...
std::string_view libelle_type_constat(TypeConstat type);

struct Constat {
  std::optional<std::uint64_t> nb_caracteres;  // present exactly when `variante` is
  std::vector<std::string> codes;              // ascending byte order, no duplicate
  std::uint64_t debut = 0;
  std::uint64_t fin = 0;
  bool arbitrable = true;
  std::optional<VarianteConstat> variante;
  TypeConstat type_constat = TypeConstat::FormeComplete;

  friend bool operator==(const Constat&, const Constat&) = default;
};

// What the scan knows of one span while its passes run.
struct Releve {
  std::optional<VarianteConstat> variante;
  std::uint64_t longueur = 0;
  std::set<std::string> codes;
  TypeConstat type = TypeConstat::FormeComplete;
  bool arbitrable = true;
};

using Releves = std::map<std::pair<std::uint64_t, std::uint64_t>, Releve>;

// The codes of a pattern finding: its code text alone, none without one.
std::set<std::string> etiquette_de_motif(std::optional<std::string_view> code);

Constat constat_du_releve(const Releves::value_type& releve);

}  // namespace pseudonymisation
