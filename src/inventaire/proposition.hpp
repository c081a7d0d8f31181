// What the inventory hands back to the interface: the proposed list, the
// groups left for the user to check, and the counts and report of the run.
// SaisieEntree is also the row that the interface sends back once the user
// has corrected the list, so it is read as strictly as it is written.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "json/json.hpp"

namespace pseudonymisation::inventaire {

// One row of the list of persons and organisations, as the interface edits it.
// Category and gender stay the texts the interface sends: the list's own
// checks judge them.
struct SaisieEntree {
  std::string code;
  std::string categorie;
  std::string genre;
  std::vector<std::string> formes;
  std::vector<std::string> formes_douteuses;
  friend bool operator==(const SaisieEntree&, const SaisieEntree&) = default;
};

// A group of spellings that the assistant left undecided.
struct EntreeAVerifier {
  std::vector<std::string> formes;
  std::uint32_t occurrences = 0;
  std::string pourquoi;
  std::vector<std::string> extraits;
};

struct PropositionInventaire {
  std::uint32_t fichiers = 0;
  std::uint32_t ignores = 0;  // a count here, where the copy runs list the names
  std::vector<std::string> hors_langue;
  std::uint32_t groupes = 0;
  std::uint32_t identites = 0;
  std::uint32_t ambigues = 0;
  std::uint32_t basculees = 0;
  std::uint32_t mots_communs = 0;
  std::uint32_t ecartees_moisson = 0;
  std::uint32_t echecs_appel = 0;
  std::uint32_t coupes_budget = 0;
  bool table_vide = true;
  std::string rapport;  // Markdown
  std::vector<SaisieEntree> entrees;
  std::vector<EntreeAVerifier> a_verifier;
};

}  // namespace pseudonymisation::inventaire

namespace pseudonymisation {

template <>
struct EnregistrementJson<inventaire::SaisieEntree> {
  using S = inventaire::SaisieEntree;
  static constexpr std::string_view nom = "SaisieEntree";
  static constexpr bool toutes_les_cles = true;
  static constexpr auto champs = std::tuple{
      requis("code", &S::code),
      requis("categorie", &S::categorie),
      requis("genre", &S::genre),
      requis("formes", &S::formes),
      defaut("formes_douteuses", &S::formes_douteuses),
  };
};

template <>
struct EnregistrementJson<inventaire::EntreeAVerifier> {
  using E = inventaire::EntreeAVerifier;
  static constexpr std::string_view nom = "EntreeAVerifier";
  static constexpr bool toutes_les_cles = true;
  static constexpr auto champs = std::tuple{
      requis("formes", &E::formes),
      requis("occurrences", &E::occurrences),
      requis("pourquoi", &E::pourquoi),
      requis("extraits", &E::extraits),
  };
};

template <>
struct EnregistrementJson<inventaire::PropositionInventaire> {
  using P = inventaire::PropositionInventaire;
  static constexpr std::string_view nom = "PropositionInventaire";
  static constexpr bool toutes_les_cles = true;
  static constexpr auto champs = std::tuple{
      requis("fichiers", &P::fichiers),
      requis("ignores", &P::ignores),
      requis("hors_langue", &P::hors_langue),
      requis("groupes", &P::groupes),
      requis("identites", &P::identites),
      requis("ambigues", &P::ambigues),
      requis("basculees", &P::basculees),
      requis("mots_communs", &P::mots_communs),
      requis("ecartees_moisson", &P::ecartees_moisson),
      requis("echecs_appel", &P::echecs_appel),
      requis("coupes_budget", &P::coupes_budget),
      requis("table_vide", &P::table_vide),
      requis("rapport", &P::rapport),
      requis("entrees", &P::entrees),
      requis("a_verifier", &P::a_verifier),
  };
};

}  // namespace pseudonymisation
