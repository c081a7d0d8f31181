// The restitution candidates of a table: code order, identities through alias
// links, and what each surface becomes, never a guess.
#include "depseudonymisation/candidats.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "outils/entrees.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {
namespace {

using outils_test::personne;

EntreeCorrespondance alias(EntreeCorrespondance e, std::string de) {
  e.alias_de = std::move(de);
  return e;
}

TableCorrespondance table_de(std::vector<EntreeCorrespondance> entrees) {
  TableCorrespondance t;
  t.entrees = std::move(entrees);
  return t;
}

std::string texte_de(const SurfaceRetour& s) {
  std::u32string mots;
  for (const auto& mot : s.mots) mots += (mots.empty() ? U"" : U" ") + mot;
  return en_utf8(mots);
}

// The candidate of a surface (its words joined by one space), or null.
const SurfaceRetour* candidat(const CandidatsDeRestitution& c, std::string_view surface) {
  for (const SurfaceRetour& s : c.surfaces) {
    if (texte_de(s) == surface) return &s;
  }
  return nullptr;
}

RenduSurface rendu_de(const CandidatsDeRestitution& c, std::string_view surface) {
  const SurfaceRetour* s = candidat(c, surface);
  EXPECT_NE(s, nullptr) << surface;
  return s ? s->rendu : RenduSurface{};
}

PseudoPersonne faux(std::string prenom, std::string nom) { return {std::move(prenom), std::move(nom)}; }

TEST(SepareNumero, PrefixeNombrePuisCodeEntier) {
  constexpr auto sans = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(separer_numero("P10"), (CleDeCode{"P", 10, "P10"}));
  EXPECT_EQ(separer_numero("12"), (CleDeCode{"", 12, "12"}));
  EXPECT_EQ(separer_numero("P007"), (CleDeCode{"P", 7, "P007"}));
  EXPECT_EQ(separer_numero("P-1"), (CleDeCode{"P-", 1, "P-1"}));
  for (std::string_view code : {"ORG", "P1a", "P1-2", "P99999999999999999999", ""})
    EXPECT_EQ(separer_numero(code), (CleDeCode{std::string(code), sans, std::string(code)})) << code;
  EXPECT_LT(separer_numero("P2"), separer_numero("P10"));
  EXPECT_LT(separer_numero("O7"), separer_numero("P1"));
  EXPECT_LT(separer_numero("P007"), separer_numero("P7"));  // equal numbers: the whole code decides
  EXPECT_LT(separer_numero("P99"), separer_numero("Pa"));
}

TEST(CandidatsDeRestitution, IdentitesParLesAlias) {
  struct Cas {
    const char* nom;
    std::vector<EntreeCorrespondance> entrees;
    std::map<std::string, std::string, std::less<>> identites;
    std::uint64_t alias_pendants;
  };
  const Cas cas[] = {
      {"chaîne",
       {personne("P1", {"Jean Dupont"}), alias(personne("P2", {}), "P1"), alias(personne("P3", {}), "P2")},
       {{"P1", "P1"}, {"P2", "P1"}, {"P3", "P1"}},
       0},
      // P9 is borne by no entry: the smallest code naming it stands for it.
      {"pendants",
       {alias(personne("P5", {}), "P9"), alias(personne("P10", {}), "P9"), alias(personne("P2", {}), "P9")},
       {{"P5", "P2"}, {"P10", "P2"}, {"P2", "P2"}},
       3},
      // A cycle: its smallest code, in code order (P2 before P10).
      {"cycle",
       {alias(personne("P10", {}), "P2"), alias(personne("P2", {}), "P10"), alias(personne("P3", {}), "P10")},
       {{"P10", "P2"}, {"P2", "P2"}, {"P3", "P2"}},
       0},
      {"boucle sur soi", {alias(personne("P1", {}), "P1")}, {{"P1", "P1"}}, 0},
  };
  for (const auto& c : cas) {
    const CandidatsDeRestitution r = candidats_de_restitution(table_de(c.entrees));
    EXPECT_EQ(r.identites, c.identites) << c.nom;
    EXPECT_EQ(r.statistiques.nb_alias_pendants, c.alias_pendants) << c.nom;
  }
}

TEST(CandidatsDeRestitution, UneIdentiteRendSaFormeReelleEtSesCodesRestent) {
  // P1 has no real form of its own: P2 (its alias) lends its first one.
  const auto r = candidats_de_restitution(table_de({
      personne("P3", {"Luc Girard"}, faux("Paul", "Morel")),
      personne("P1", {}, faux("Inès", "Roy")),
      alias(personne("P2", {"Marie Leroy", "M. Leroy"}, faux("Anne", "Roy")), "P1"),
  }));
  EXPECT_EQ(rendu_de(r, "paul morel"), RenduSurface(rendu::FormeReelle{"P3", "Luc Girard", false}));
  EXPECT_EQ(rendu_de(r, "morel"), RenduSurface(rendu::FormeReelle{"P3", "Luc Girard", false}));
  EXPECT_EQ(rendu_de(r, "paul"), RenduSurface(rendu::FormeReelle{"P3", "Luc Girard", false}));
  // «Roy» is claimed by P1 and P2, one identity: not ambiguous.
  for (std::string_view surface : {"inès roy", "roy", "anne", "inès"})
    EXPECT_EQ(rendu_de(r, surface), RenduSurface(rendu::FormeReelle{"P1", "Marie Leroy", true})) << surface;
  EXPECT_EQ(rendu_de(r, "p1"), RenduSurface(rendu::CodeDeTable{}));
  EXPECT_EQ(rendu_de(r, "p2"), RenduSurface(rendu::CodeDeTable{}));
  EXPECT_EQ(r.statistiques.nb_identites_a_pseudonyme, 2u);
  EXPECT_EQ(r.statistiques.nb_identites_sans_forme, 0u);
  EXPECT_EQ(r.statistiques.nb_surfaces_ambigues, 0u);

  // Longest first; equal lengths in byte order of the folded surface.
  std::vector<std::string> ordre;
  for (const auto& surface : r.surfaces) ordre.push_back(texte_de(surface));
  EXPECT_EQ(ordre, (std::vector<std::string>{"paul morel", "anne roy", "inès roy", "morel", "anne", "inès",
                                             "paul", "roy", "p1", "p2", "p3"}));
}

TEST(CandidatsDeRestitution, CeQuiNeSeRendPasEstCompte) {
  // Two persons whose fake family names differ only in case; P4 borne twice;
  // O1's code folded is P5's first name; P6 without any real form; P7
  // without pseudonym; P8 with a blank first name.
  const auto r = candidats_de_restitution(table_de({
      personne("P1", {"Jean Dupont"}, faux("Paul", "Morel")),
      personne("P2", {"Luc Girard"}, faux("Hugo", "MOREL")),
      personne("P4", {"Léa Martin"}, faux("Anne", "Blanc")),
      personne("P4", {"Zoé Martin"}, faux("Nina", "Petit")),
      [] {
        auto o = personne("O1", {"Société Ravenel"}, PseudoOrganisation{"Vauclair", "SA"});
        o.categorie = Categorie::Organisation;
        return o;
      }(),
      personne("P5", {"Rémi Caron"}, faux("O1", "Faure")),
      personne("P6", {}, faux("Yves", "Noël")),
      personne("P7", {"Sara Klein"}),
      personne("P8", {"Ali Ben"}, faux(" ", "Lopez")),
  }));
  // Markers numbered in byte order of the folded surfaces: «morel» before «o1».
  EXPECT_EQ(rendu_de(r, "morel"), RenduSurface(rendu::Ambigue{"collision-1@2-identites"}));
  EXPECT_EQ(rendu_de(r, "o1"), RenduSurface(rendu::Ambigue{"collision-2@2-identites"}));
  EXPECT_EQ(rendu_de(r, "paul morel"), RenduSurface(rendu::FormeReelle{"P1", "Jean Dupont", false}));
  EXPECT_EQ(rendu_de(r, "hugo morel"), RenduSurface(rendu::FormeReelle{"P2", "Luc Girard", false}));
  for (std::string_view surface : {"anne blanc", "blanc", "nina", "petit", "p4"})
    EXPECT_EQ(rendu_de(r, surface), RenduSurface(rendu::CodeDuplique{})) << surface;
  EXPECT_EQ(rendu_de(r, "yves noël"), RenduSurface(rendu::SansForme{}));
  EXPECT_EQ(candidat(r, "sara"), nullptr);
  EXPECT_EQ(candidat(r, "p7"), nullptr);
  // The blank first name is a candidate without words.
  EXPECT_EQ(std::count_if(r.surfaces.begin(), r.surfaces.end(), [](const auto& s) { return s.mots.empty(); }),
            1);

  const StatistiquesTable& s = r.statistiques;
  EXPECT_EQ(s.nb_codes_dupliques, 1u);
  EXPECT_EQ(s.nb_surfaces_ambigues, 2u);
  EXPECT_EQ(s.nb_surfaces_dupliquees, 7u);  // anne blanc, anne, blanc, nina petit, nina, petit, p4
  EXPECT_EQ(s.nb_surfaces_sans_forme, 3u);  // yves noël, yves, noël; p6 is a table code
  EXPECT_EQ(rendu_de(r, "p6"), RenduSurface(rendu::CodeDeTable{}));
  EXPECT_EQ(s.nb_entrees_sans_pseudonyme, 1u);
  EXPECT_EQ(s.nb_identites_a_pseudonyme, 7u);
  EXPECT_EQ(s.nb_identites_sans_forme, 1u);
}

}  // namespace
}  // namespace pseudonymisation
