// Everything the store keeps, and the JSON form of its file etat.json.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "json/json.hpp"
#include "modele/documents.hpp"
#include "modele/documents_json.hpp"
#include "modele/envois.hpp"
#include "modele/envois_json.hpp"
#include "plateforme/fichiers.hpp"

namespace pseudonymisation::depot {

struct Contenu {
  std::vector<DocumentIngere> documents;                       // in ingestion order
  std::map<std::string, std::string> textes;                   // document id -> full text
  std::map<std::string, std::vector<SegmentSource>> segments;  // sorted by ordre
  std::vector<Pseudonymisation> pseudonymisations;             // oldest first
  std::map<std::string, std::vector<Remplacement>> cartes;     // latest map of each document
  std::vector<EntreeEnvoi> envois;                             // the sending journal, oldest first
  friend bool operator==(const Contenu&, const Contenu&) = default;
};

// The store file's bytes: pretty-printed with a two-space indent, no line break at the end.
std::string contenu_en_json(const Contenu& contenu);

// The whole file as one Contenu, or "lecture du dépôt : {}" / "dépôt illisible : {}".
tl::expected<Contenu, std::string> lire_contenu(Fichiers& fichiers, const std::filesystem::path& chemin);

}  // namespace pseudonymisation::depot

namespace pseudonymisation {

template <>
struct EnregistrementJson<depot::Contenu> {
  using C = depot::Contenu;
  static constexpr std::string_view nom = "Contenu";
  static constexpr auto champs = std::tuple{
      requis("documents", &C::documents), requis("textes", &C::textes),
      requis("segments", &C::segments),   requis("pseudonymisations", &C::pseudonymisations),
      requis("cartes", &C::cartes),       requis("envois", &C::envois),
  };
};

}  // namespace pseudonymisation
