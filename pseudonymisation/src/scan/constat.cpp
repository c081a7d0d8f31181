/*
 * Labels finding kinds and variants, maps pattern kinds onto finding kinds by a fixed offset, and
 * turns one span record of the scan, keyed by its bounds, into a finding.
 */
#include "scan/constat.hpp"

#include <array>

namespace pseudonymisation {

std::string_view libelle_variante(std::optional<VarianteConstat> variante) {
  if (!variante) return "variante non renseignée";
  switch (*variante) {
    case VarianteConstat::FormeEntiere: return "forme entière";
    case VarianteConstat::Soudure: return "soudure";
    case VarianteConstat::JetonDePersonneIsole: return "jeton de personne isolé";
  }
  return "variante non renseignée";
}

TypeConstat type_constat_du_motif(TypeMotif type) {
  // TypeMotif value 0 gives 3, TelephoneRegex; the enum orders must stay aligned.
  return static_cast<TypeConstat>(static_cast<std::uint8_t>(type) + 3);
}

// Kinds 0 to 2 are the table's spellings; 3 and above come from patterns.
bool est_constat_de_motif(TypeConstat type) { return static_cast<std::uint8_t>(type) >= 3; }

std::string_view libelle_type_constat(TypeConstat type) {
  static constexpr std::array<std::string_view, 10> libelles = {
      "forme complète", "jeton contenant", "sous-chaîne brute", "téléphone (regex)", "e-mail (regex)",
      "site (regex)",   "IBAN (regex)",    "SIRET (regex)",     "SIREN (regex)",     "NIR (regex)"};
  // A value past the ten labels throws std::out_of_range.
  return libelles.at(static_cast<std::size_t>(type));
}

std::set<std::string> etiquette_de_motif(std::optional<std::string_view> code) {
  std::set<std::string> codes;
  if (code) codes.emplace(*code);
  return codes;
}

Constat constat_du_releve(const Releves::value_type& releve) {
  const auto& [bornes, valeur] = releve;
  Constat constat;
  // The length is filled only with a variant, keeping the two fields present together.
  if (valeur.variante) constat.nb_caracteres = valeur.longueur;
  // A std::set yields ascending, duplicate-free codes.
  constat.codes.assign(valeur.codes.begin(), valeur.codes.end());
  constat.debut = bornes.first;
  constat.fin = bornes.second;
  constat.arbitrable = valeur.arbitrable;
  constat.variante = valeur.variante;
  constat.type_constat = valeur.type;
  return constat;
}

}  // namespace pseudonymisation
