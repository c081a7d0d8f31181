// Shared by the tests of the sending pipeline: a document written piece by
// piece (segments and the text between them), an attested table of a few
// persons and an organisation, and a reporter that records its calls.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "correspondance/attestation.hpp"
#include "modele/documents.hpp"
#include "modele/rapport.hpp"
#include "modele/table.hpp"
#include "outils/entrees.hpp"
#include "outils/stockage_memoire.hpp"
#include "unicode/utf8.hpp"

namespace outils_test {

// The text of a document and its segments, in the order they are added:
// `segment` adds a segment of the next order, `entre` text outside every segment.
class DocumentEssai {
 public:
  std::string texte;
  std::vector<ps::DescripteurSegment> segments;

  DocumentEssai& segment(std::string_view morceau, ps::Sensibilite sensibilite = ps::Sensibilite::Basse,
                         ps::OrigineSensibilite origine = ps::OrigineSensibilite::Defaut) {
    const std::uint64_t debut = ps::nombre_de_caracteres(texte);
    texte += morceau;
    segments.push_back({.ordre = segments.size(),
                        .debut = debut,
                        .fin = debut + ps::nombre_de_caracteres(morceau),
                        .sensibilite = sensibilite,
                        .origine_sensibilite = origine});
    return *this;
  }
  DocumentEssai& entre(std::string_view morceau) {
    texte += morceau;
    return *this;
  }

  // Stored under `document_id`, segments in the order added.
  void ranger(ps::essais::StockageMemoire& stockage, const std::string& document_id) const {
    stockage.textes[document_id] = texte;
    for (const ps::DescripteurSegment& d : segments) {
      ps::SegmentSource& s = stockage.ajouter_segment(document_id, d.sensibilite, d.origine_sensibilite);
      s.debut = d.debut;
      s.fin = d.fin;
    }
  }
};

// P1 and P2 share the family name Dupont, not their fake one: "Dupont" alone
// is theirs to dispute, hence ambiguous. P1 is also written "Jeannot",
// which only the residual scan knows.
inline ps::TableCorrespondance table_de_personnes() {
  ps::TableCorrespondance t;
  t.dossier = "dossier-essai";
  t.graine = 42;
  t.entrees = {personne("P1", {"Jean Dupont"}, ps::PseudoPersonne{"Luc", "Martin"}),
               personne("P2", {"Marie Dupont"}, ps::PseudoPersonne{"Anne", "Bernard"}),
               entree("O1", ps::Categorie::Organisation, ps::Genre::Inconnu, {"Banque Ravenel"})};
  t.entrees[0].formes_douteuses = {"Jeannot"};
  t.entrees[2].pseudonyme = ps::PseudoOrganisation{"Solvane", "SA"};
  t.formes_contestees = {{"Dupont", {"P1", "P2"}}};
  return t;
}

// The table with its human validation stamped on its present content.
inline ps::TableCorrespondance attestee(ps::TableCorrespondance table) {
  const auto estampille = ps::estampiller_validation(table, "2025-03-14T09:26:53+00:00");
  EXPECT_TRUE(estampille) << estampille.error().message();
  return table;
}

class RapportEnregistre final : public ps::RapportAvancement {
 public:
  std::vector<std::string> appels;

  void ouvrir_etape(std::string_view libelle, std::size_t nombre) override {
    appels.push_back(fmt::format("ouvrir {} {}", libelle, nombre));
  }
  void poser_etape(std::uint32_t rang, std::uint32_t sur, std::string_view libelle, bool masquer) override {
    appels.push_back(fmt::format("{}/{} {}{}", rang, sur, libelle, masquer ? " masqué" : ""));
  }
  void avancer(std::uint64_t fait, std::optional<std::uint64_t>, std::string_view, bool) override {
    appels.push_back(fmt::format("avancer {}", fait));
  }
  void montrer_apercu(std::string_view texte, bool) override {
    appels.push_back(fmt::format("aperçu {}", texte));
  }
};

}  // namespace outils_test
