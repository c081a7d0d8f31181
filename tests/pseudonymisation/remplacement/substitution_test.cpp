/*
 * Tests substituer against a fixed table of two persons and one organisation with preset
 * pseudonyms: realistic mode by default, and label mode after en_codes. Each run rebuilds the scan
 * index from the current table and checks that the replacement list agrees with both the source
 * and the output. Segments limit what may be replaced, and patterns that cross a boundary are
 * reported instead. Host decisions choose whether a site is kept, replaced or left undecided. An
 * optional judge is asked for its destination before each segment.
 */
#include "remplacement/substitution.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outils/entrees.hpp"
#include "outils/juge_scripte.hpp"
#include "outils/remplacements.hpp"
#include "regex_fr/fiction.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {
namespace {

class Substitution : public testing::Test {
 protected:
  Substitution() {
    table.graine = 11;
    table.entrees = {
        outils_test::personne("P1", {"Jean Dupont"}, PseudoPersonne{"Paul", "Morel"}),
        outils_test::personne("P3", {"Alice Martin"}, PseudoPersonne{"Claire", "Vasseur"}),
        outils_test::personne("O1", {"Banque Ravenel"}, PseudoOrganisation{"Cortese", "Finance"}),
    };
    // The helper builds a person entry, so the organisation's category is set afterwards.
    table.entrees[2].categorie = Categorie::Organisation;
  }

  // Switches to label mode and gives each entry its label. It must be called before substituer_ in
  // the label-mode tests.
  void en_codes() {
    table.mode = ModeTable::Codes;
    table.entrees[0].pseudonyme = PseudoJeton{"[PERSONNE_1]"};
    table.entrees[1].pseudonyme = PseudoJeton{"[PERSONNE_2]"};
    table.entrees[2].pseudonyme = PseudoJeton{"[ORGANISATION_1]"};
  }

  // With no segments given, a single segment covers the whole source in characters. The index is
  // rebuilt on every call, so table changes made mid-test take effect.
  Resultat<TexteSubstitue> substituer_(const std::string& source,
                                       std::optional<std::vector<Bornes>> segments = {},
                                       ArbitreContextuel* juge = nullptr,
                                       const DecisionsHotes* decisions = nullptr) {
    const std::vector<Bornes> bornes =
        segments.value_or(std::vector<Bornes>{{0, nombre_de_caracteres(source)}});
    const IndexScan index = construire_index_scan(table);
    auto r = substituer(source, bornes, table, {}, index, {}, juge, decisions);
    if (r) {
      EXPECT_TRUE(outils_test::remplacements_coherents(source, *r));
    }
    return r;
  }

  std::string texte(const std::string& source, std::optional<std::vector<Bornes>> segments = {},
                    const DecisionsHotes* decisions = nullptr) {
    auto r = substituer_(source, std::move(segments), nullptr, decisions);
    EXPECT_TRUE(r) << r.error().message();
    return r ? r->texte : std::string();
  }

  TableCorrespondance table;
};

TEST_F(Substitution, NomsEtIdentifiantsRemplacesEnModeCodes) {
  en_codes();
  const std::string source =
      "Jean Dupont a vu Alice Martin (Banque Ravenel). Tél. 06 12 34 56 78, puis +33 6 12 34 56 78 ; "
      "IBAN FR76 3000 6000 0112 3456 7890 189 ; TVA FR 40 732 829 320, SIREN 732829320.";
  auto r = substituer_(source);
  ASSERT_TRUE(r) << r.error().message();
  // Both phone spellings share one label. The SIREN inside "TVA FR 40" and the standalone SIREN
  // share SIREN_1, and the VAT prefix stays as text.
  EXPECT_EQ(r->texte,
            "[PERSONNE_1] a vu [PERSONNE_2] ([ORGANISATION_1]). Tél. [TELEPHONE_1], puis [TELEPHONE_1] ; "
            "IBAN [IBAN_1] ; TVA FR 40 [SIREN_1], SIREN [SIREN_1].");
  std::vector<std::string> codes;
  for (const Remplacement& rem : r->remplacements) codes.push_back(rem.code);
  // Replacements come in text order, each with its table code or its regex kind.
  EXPECT_EQ(codes, (std::vector<std::string>{"P1", "P3", "O1", "tel", "tel", "iban", "siren", "siren"}));
  EXPECT_TRUE(r->motifs_a_cheval.empty());
  EXPECT_EQ(r->nb_ambigus, 0U);
}

TEST_F(Substitution, ModeRealistesLeSirenDUneTvaCommeSeul) {
  // Only the nine SIREN digits after the solid "FR40" prefix are replaced, so the prefix survives.
  // Both replacements count as SIREN.
  auto r = substituer_("TVA FR40732829320 ; SIREN 732 829 320.");
  ASSERT_TRUE(r) << r.error().message();
  ASSERT_EQ(r->remplacements.size(), 2U);
  EXPECT_TRUE(r->texte.starts_with("TVA FR40")) << r->texte;
  for (const Remplacement& rem : r->remplacements) {
    EXPECT_EQ(rem.code, "siren");
    EXPECT_TRUE(est_substitut_fictif(rem.substitut, TypeMotif::Siren)) << rem.substitut;
  }
  // An invalid SIREN inside is no identifier: left alone.
  EXPECT_EQ(texte("TVA FR 40 732 829 321."), "TVA FR 40 732 829 321.");
}

TEST_F(Substitution, SegmentsBornentCeQuiEstRemplace) {
  const std::string source = "Jean Dupont. Appeler le 06 12 34 56 78. Alice Martin.";
  // Outside every segment: the name stays; across two: the number stays and is listed.
  auto r = substituer_(source, std::vector<Bornes>{{0, 30}, {30, 40}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->texte, "Paul Morel. Appeler le 06 12 34 56 78. Alice Martin.");
  EXPECT_EQ(r->motifs_a_cheval, (std::vector<Bornes>{{24, 38}}));
  // No segment at all: nothing replaced, every identifier listed.
  auto aucun = substituer_(source, std::vector<Bornes>{});
  ASSERT_TRUE(aucun);
  EXPECT_EQ(aucun->texte, source);
  EXPECT_TRUE(aucun->remplacements.empty());
  EXPECT_EQ(aucun->motifs_a_cheval, (std::vector<Bornes>{{24, 38}}));
  // Touching segments, given in any order, and empty ones.
  EXPECT_EQ(texte(source, std::vector<Bornes>{{40, 53}, {13, 40}, {0, 13}, {13, 13}}),
            texte(source, std::vector<Bornes>{{0, 53}}));

  // Overlapping segments are refused, and the message names both ranges in the order they were
  // given.
  auto chevauchants = substituer_(source, std::vector<Bornes>{{15, 30}, {10, 20}});
  ASSERT_FALSE(chevauchants);
  EXPECT_EQ(chevauchants.error().message(),
            "donnée invalide en base : frontières de segments chevauchantes : [15, 30) recouvre [10, 20) — "
            "l'hôte doit fournir des segments disjoints");
}

TEST_F(Substitution, SitesGardesRemplacesOuIndecis) {
  const std::string source = "Voir www.dupont.fr ou Dupont.";
  DecisionsHotes garde;
  garde.gardes.insert("dupont.fr");
  // A kept site stays as written, while the name outside it is still replaced.
  EXPECT_EQ(texte(source, std::nullopt, &garde), "Voir www.dupont.fr ou Morel.");
  DecisionsHotes remplace;
  remplace.remplaces.insert("dupont.fr");
  const std::string remplaces = texte(source, std::nullopt, &remplace);
  EXPECT_TRUE(remplaces.starts_with("Voir www.") && remplaces.ends_with(".example.org ou Morel."))
      << remplaces;
  EXPECT_EQ(remplaces.find("dupont"), std::string::npos);
  // Undecided: the site is not replaced, the name inside it is, as a host name.
  EXPECT_EQ(texte(source), "Voir www.morel.fr ou Morel.");
  // A site to replace across two segments is listed; undecided, it is not.
  auto a_cheval = substituer_(source, std::vector<Bornes>{{0, 10}, {10, 29}}, nullptr, &remplace);
  ASSERT_TRUE(a_cheval);
  EXPECT_EQ(a_cheval->motifs_a_cheval, (std::vector<Bornes>{{5, 18}}));
  auto indecis = substituer_(source, std::vector<Bornes>{{0, 10}, {10, 29}});
  ASSERT_TRUE(indecis);
  EXPECT_TRUE(indecis->motifs_a_cheval.empty());
}

TEST_F(Substitution, EtiquetteDejaPresenteRefuseeEnModeCodesSeulement) {
  const std::string source = "Jean Dupont, alias [PERSONNE_1].";
  // In realistic mode, an existing label in the source passes through untouched. The same source
  // is refused in label mode.
  EXPECT_EQ(texte(source), "Paul Morel, alias [PERSONNE_1].");
  en_codes();
  auto r = substituer_(source);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().variante(), VarianteErreur::DonneeInvalide);
  EXPECT_EQ(
      r.error().texte(),
      "le texte source porte déjà une étiquette de la grammaire des jetons ([PERSONNE_1]) : ré-ingestion "
      "probable d'un document déjà pseudonymisé — au retour elle serait rendue comme une identité que la "
      "source n'a jamais nommée ; retirer ces étiquettes de la source avant l'aller");
  // An entry code that matches a reserved regex kind is refused even when the text names nobody.
  table.entrees[1].code = "mail";
  EXPECT_EQ(substituer_("Rien.").error().texte(),
            "code d'entrée invalide : mail (« tel », « mail », « site », « iban », « siret », « siren » et "
            "« nir » sont réservés aux substitutions de l'étage regex)");
}

TEST_F(Substitution, JugePasseParLaPorteAvantChaqueSegment) {
  const std::string source = "Jean Dupont. Alice Martin.";
  essais::JugeScripte muet;
  // A judge that declares no destination blocks the whole run with EnvoiBloque before any zone is
  // judged.
  muet.reponse_destination = NonDeclaree{};
  auto refus = substituer_(source, std::nullopt, &muet);
  ASSERT_FALSE(refus);
  EXPECT_EQ(refus.error().variante(), VarianteErreur::EnvoiBloque);
  EXPECT_TRUE(refus.error().texte().starts_with("le juge des mentions ne déclare pas"))
      << refus.error().texte();
  EXPECT_TRUE(muet.zones.empty());

  essais::JugeScripte local;
  // Sorted, the bounds give ranks 1 [0, 12), 2 [12, 12) and 3 [13, 26). Only ranks 1 and 3 are
  // judged. The destination is asked three times, once for each segment given.
  auto r = substituer_(source, std::vector<Bornes>{{13, 26}, {12, 12}, {0, 12}}, &local);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->texte, "Paul Morel. Claire Vasseur.");
  // Ranks over the sorted bounds, empty ones counted but not judged.
  EXPECT_EQ(local.zones, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{1, 3}, {3, 3}}));
  EXPECT_EQ(local.destinations_demandees, 3);
}

}  // namespace
}  // namespace pseudonymisation
