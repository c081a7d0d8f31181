// What a pseudonymisation and a sending leave behind: the record of one
// pseudonymised text, its replaced spans, the return pairs drawn from them,
// and the sending journal's entries.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "modele/table.hpp"

namespace pseudonymisation {

enum class StatutEnvoi : std::uint8_t { Prepare, Envoye };

// The rule of an approximate match, as the look-up answers it and a replaced
// span keeps it.
enum class Approche : std::uint8_t {
  DistanceCourte = 0,
  DistanceMoyenne = 1,
  Prefixe = 2,
  Couverture = 3,
  SousForme = 4,
};

// How a replaced span was found; only an approximate match carries its kind.
namespace origine {
struct Exacte {
  static constexpr bool unite = true;
  friend bool operator==(const Exacte&, const Exacte&) = default;
};
struct Normalisee {
  static constexpr bool unite = true;
  friend bool operator==(const Normalisee&, const Normalisee&) = default;
};
struct Phonetique {
  static constexpr bool unite = true;
  friend bool operator==(const Phonetique&, const Phonetique&) = default;
};
struct Approchee {
  Approche valeur = Approche::DistanceCourte;
  friend bool operator==(const Approchee&, const Approchee&) = default;
};
struct Motif {
  static constexpr bool unite = true;
  friend bool operator==(const Motif&, const Motif&) = default;
};
}  // namespace origine

using OrigineRemplacement = std::variant<origine::Exacte, origine::Normalisee, origine::Phonetique,
                                         origine::Approchee, origine::Motif>;

struct Pseudonymisation {
  std::string document_id;
  std::string empreinte_pseudo;
  std::string date;
  std::uint64_t nb_remplacements = 0;
  std::uint64_t nb_ambigus = 0;
  std::uint64_t nb_non_resolus = 0;
  friend bool operator==(const Pseudonymisation&, const Pseudonymisation&) = default;
};

struct Remplacement {
  std::uint64_t ordre = 0;
  std::uint64_t debut_source = 0;  // characters, end exclusive
  std::uint64_t fin_source = 0;
  std::uint64_t debut_pseudo = 0;
  std::uint64_t fin_pseudo = 0;
  std::string code;
  bool ambigu = false;
  bool non_resolu = false;
  OrigineRemplacement origine;
  std::string substitut;  // empty when the record does not know it
  friend bool operator==(const Remplacement&, const Remplacement&) = default;
};

// A substitute that a copy shows, the source text it replaced and the code it
// was replaced under: what restitution applies first, so that every name and
// identifier comes back exactly as it stood. Triples compare whole, byte for byte.
struct PaireRetour {
  std::string substitut;     // as written in the pseudonymised text
  std::string forme_reelle;  // the source text it replaced
  std::string code;          // the entry's code, or a pattern's code ("tel", "mail"...)
  friend auto operator<=>(const PaireRetour&, const PaireRetour&) = default;
};

struct EntreeEnvoi {
  std::string id;
  std::string document_id;
  std::string dossier;
  std::string fournisseur;
  std::string empreinte_texte;
  std::string date_preparation;
  StatutEnvoi statut = StatutEnvoi::Prepare;
  std::optional<std::string> date_envoi;
  std::uint64_t nb_segments_inclus = 0;
  std::uint64_t nb_segments_exclus = 0;
  std::vector<DerogationSegment> derogations;
  std::optional<std::string> adr_aipd;
  std::optional<std::string> adr_charte;
  friend bool operator==(const EntreeEnvoi&, const EntreeEnvoi&) = default;
};

}  // namespace pseudonymisation
