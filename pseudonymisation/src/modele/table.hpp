// The correspondence table: for one folder, the persons and organisations to
// protect, their real and doubtful spellings and the fake identity of each.
// Every other part of the table half and the pipeline works on this record.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace pseudonymisation {

enum class ModeTable : std::uint8_t { Realistes, Codes };
enum class Categorie : std::uint8_t { Personne, Organisation };
enum class Genre : std::uint8_t { Feminin, Masculin, Inconnu };

struct PseudoPersonne {
  std::string prenom;
  std::string nom;
  friend bool operator==(const PseudoPersonne&, const PseudoPersonne&) = default;
};

struct PseudoOrganisation {
  std::string racine;
  std::string suffixe;
  friend bool operator==(const PseudoOrganisation&, const PseudoOrganisation&) = default;
};

struct PseudoJeton {
  std::string etiquette;
  friend bool operator==(const PseudoJeton&, const PseudoJeton&) = default;
};

// The fake identity of an entry: Personne, Organisation or Jeton.
using Pseudonyme = std::variant<PseudoPersonne, PseudoOrganisation, PseudoJeton>;

struct FormeContestee {
  std::string forme;
  std::vector<std::string> codes;
  friend bool operator==(const FormeContestee&, const FormeContestee&) = default;
};

struct DerogationSegment {
  std::string segment_id;
  std::string motif;
  friend bool operator==(const DerogationSegment&, const DerogationSegment&) = default;
};

struct EntreeCorrespondance {
  std::string code;
  Categorie categorie = Categorie::Personne;
  Genre genre = Genre::Inconnu;
  std::optional<std::string> secteur;
  std::vector<std::string> formes_reelles;
  std::vector<std::string> formes_douteuses;
  std::optional<Pseudonyme> pseudonyme;
  std::optional<std::string> alias_de;
  std::uint32_t tirages = 0;
  friend bool operator==(const EntreeCorrespondance&, const EntreeCorrespondance&) = default;
};

struct TableCorrespondance {
  std::uint32_t version = 1;
  std::string dossier;
  std::uint64_t graine = 0;
  ModeTable mode = ModeTable::Realistes;
  std::int64_t decalage_dates_jours = 0;
  std::vector<EntreeCorrespondance> entrees;
  std::vector<FormeContestee> formes_contestees;
  std::vector<DerogationSegment> derogations;
  std::set<std::string> substituts_saisis;  // ascending byte order
  std::optional<std::string> validee_le;
  std::optional<std::string> validee_empreinte;
  friend bool operator==(const TableCorrespondance&, const TableCorrespondance&) = default;
};

}  // namespace pseudonymisation
