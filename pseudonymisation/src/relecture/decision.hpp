// The decisions a reviewer takes on the table under review. A segment is
// named by its document and its order in that document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "modele/documents.hpp"
#include "modele/table.hpp"

namespace pseudonymisation {

namespace decision {
struct ReTirer {
  std::string code;
  friend bool operator==(const ReTirer&, const ReTirer&) = default;
};
struct ImposerSubstitut {
  std::string code;
  std::string texte;  // the fake name as typed
  friend bool operator==(const ImposerSubstitut&, const ImposerSubstitut&) = default;
};
struct ChangerGenre {
  std::string code;
  Genre genre = Genre::Inconnu;
  friend bool operator==(const ChangerGenre&, const ChangerGenre&) = default;
};
struct ChangerSecteur {
  std::string code;
  std::optional<std::string> secteur;
  friend bool operator==(const ChangerSecteur&, const ChangerSecteur&) = default;
};
struct AttribuerForme {
  std::string forme;  // a contested spelling as typed
  std::string code;   // the entry that keeps it
  friend bool operator==(const AttribuerForme&, const AttribuerForme&) = default;
};
struct ConfirmerSensibilite {
  std::string document_id;
  std::uint64_t ordre = 0;
  Sensibilite sensibilite = Sensibilite::Basse;
  friend bool operator==(const ConfirmerSensibilite&, const ConfirmerSensibilite&) = default;
};
struct Deroger {
  std::string document_id;
  std::uint64_t ordre = 0;
  std::string motif;
  friend bool operator==(const Deroger&, const Deroger&) = default;
};
struct Attester {
  std::string horodatage;
  friend bool operator==(const Attester&, const Attester&) = default;
};
}  // namespace decision

// The alternative's index is the decision's number.
using DecisionRelecture = std::variant<decision::ReTirer, decision::ImposerSubstitut, decision::ChangerGenre,
                                       decision::ChangerSecteur, decision::AttribuerForme,
                                       decision::ConfirmerSensibilite, decision::Deroger, decision::Attester>;

}  // namespace pseudonymisation
